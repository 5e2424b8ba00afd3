#pragma once

#include <cstdint>

namespace seas_constants {

// The module's switch-state buffer is not set to a topology this session can use.
inline constexpr int32_t ERR_NOT_INITIALIZED = static_cast<int32_t>(0xBFFA001Du);

}  // namespace seas_constants

namespace kzpql {

// The module's switch-state buffer could not be mapped into the session.
inline constexpr int32_t kErrorInvalidDeviceSession = static_cast<int32_t>(0xBFFA9179u);

}  // namespace kzpql

namespace sass {

// The device window that holds the switch-state buffer.
inline constexpr uint16_t kSwitchStateWindow = 1;

}  // namespace sass
