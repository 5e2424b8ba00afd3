#pragma once

#include "sass/structures/ChannelIndex.h"
#include "sass/switchstate/SwitchState.h"

namespace sass {

// The first stored path, in slot order, whose first and last channels are the two channels in
// either order; null when there is none.
const StoredPath* findStoredPath(const StoredPaths& storedPaths, ChannelIndex first,
                                 ChannelIndex second);

}  // namespace sass
