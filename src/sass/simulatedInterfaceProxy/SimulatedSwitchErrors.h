#pragma once

#include <cstdint>

namespace ivierrors {

// The function is not supported by this module.
inline constexpr int32_t ERR_FUNCTION_NOT_SUPPORTED = static_cast<int32_t>(0xBFFA0011u);

}  // namespace ivierrors
