#pragma once

#include <cstdint>

// Status codes that the core library raises itself.
namespace kzhx6 {

// Code policy of the export frame; the library's code names them Errors::...
struct kzhx6ErrorCodes {
    static constexpr int32_t outOfMemoryError = static_cast<int32_t>(0xBFFA0056u);
    static constexpr int32_t internalSoftwareError = static_cast<int32_t>(0xBFFA4019u);
    static constexpr int32_t invalidSessionHandleError = static_cast<int32_t>(0xBFFA1190u);
};
using Errors = kzhx6ErrorCodes;

inline constexpr int32_t KZHX6_ERR_NULL_POINTER = static_cast<int32_t>(0xBFFA0058u);
inline constexpr int32_t KZHX6_ERR_SESSION_ALREADY_OPEN = static_cast<int32_t>(0xBFFA4001u);
inline constexpr int32_t KZHX6_ERR_INVALID_TOPOLOGY = static_cast<int32_t>(0xBFFA400Du);

inline constexpr int32_t internalSoftwareErrorInvalidSessionHandle =
    static_cast<int32_t>(0xBFFA5041u);

}  // namespace kzhx6
