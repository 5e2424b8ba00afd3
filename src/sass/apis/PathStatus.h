#pragma once

#include <cstdint>

namespace sass {

// What path finding says about two channels (signed 32-bit). 1 to 6 are the path-capability
// values handed to callers; 7 and 8 come only from explicit paths; 0 only from connectability.
inline constexpr int32_t kPathFree = 0;
inline constexpr int32_t kPathAvailable = 1;
inline constexpr int32_t kPathExists = 2;
inline constexpr int32_t kPathUnsupported = 3;
inline constexpr int32_t kPathResourceInUse = 4;
inline constexpr int32_t kPathSourceConflict = 5;
inline constexpr int32_t kPathChannelNotAvailable = 6;
inline constexpr int32_t kPathCannotConnectDirectly = 7;
inline constexpr int32_t kPathNotConfigurationChannel = 8;

}  // namespace sass
