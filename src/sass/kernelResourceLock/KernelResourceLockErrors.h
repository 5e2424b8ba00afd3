#pragma once

#include <cstdint>

namespace sass {

// The in-process switch-state lock of a simulated module is not usable: it failed to build or
// its module is being destroyed.
inline constexpr int32_t errorKernelResourceLockNotUsable = static_cast<int32_t>(0xBFFA500Fu);

}  // namespace sass
