#pragma once

#include <cstdint>

// Codes that opening a module proxy raises besides KZHX6_ERR_NULL_POINTER (ErrorCodes.h).
namespace kzhx6 {

inline constexpr int32_t KZHX6_ERR_INVALID_RESOURCE_DESCRIPTOR = static_cast<int32_t>(0xBFFA4002u);
inline constexpr int32_t KZHX6_ERR_NOT_INITIALIZED = static_cast<int32_t>(0xBFFA001Du);

// Longest interface path that openDevice accepts.
inline constexpr int32_t kMaxInterfacePathLength = 256;

}  // namespace kzhx6
