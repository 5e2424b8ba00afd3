#pragma once

#include <cstdint>

namespace seas_constants {

// The relays did not settle within the time the caller allowed.
inline constexpr int32_t ERR_MAX_TIME_EXCEEDED = static_cast<int32_t>(0xBFFA2016u);

}  // namespace seas_constants

namespace sass {

// Positions reported for relays.
inline constexpr int32_t kRelayPositionOpen = 10;
inline constexpr int32_t kRelayPositionClosed = 11;

}  // namespace sass
