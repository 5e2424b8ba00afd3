#pragma once

#include <cstdint>

namespace seas_constants {

// A close would drive more relays at once than the module allows.
inline constexpr int32_t ERR_CANNOT_EXCEED_RELAY_DRIVE_LIMIT = static_cast<int32_t>(0xBFFA4023u);

}  // namespace seas_constants
