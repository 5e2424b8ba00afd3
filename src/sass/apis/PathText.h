#pragma once

#include <string>
#include <vector>

#include "sass/structures/ChannelIndex.h"
#include "sass/structures/NameIndexMap.h"

namespace sass {

// A path as callers read it: its hops in path order, each "<name>-><name>", joined by "," without
// spaces (the path a, x, b gives "a->x,x->b"). Fewer than two channels give the empty text.
std::string formatPathText(const std::vector<ChannelIndex>& path, const NameIndexMap& names);

}  // namespace sass
