#pragma once

#include <cstdint>

#include "kzvold/tStatus.h"

namespace kzregitools {

// A name's length as the 32-bit number the driver requests carry; 0 with -240036 when it does
// not fit.
uint32_t nameLengthForRequest(uint64_t length, nKZVOLDS100::tStatus& status);

}  // namespace kzregitools
