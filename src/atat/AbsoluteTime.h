#pragma once

#include "kzvold/Clock.h"

namespace kztypes {

// The time value of the sessions' typed attribute access: the platform's 16-byte timestamp.
using AbsoluteTime = nKZVOLD000::AbsoluteTimestamp;

}  // namespace kztypes
