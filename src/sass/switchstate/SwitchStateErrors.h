/*
 * Codes that the views over the switch-state buffer signal when a write exceeds capacity, the
 * buffer is full, a position is invalid or data does not match, or when a string-array view has
 * zero capacity, invalid input or a malformed string.
 */
#pragma once

#include <cstdint>

namespace sass {

// Refusals of the views over the switch-state buffer (errorNullPointer is in
// sass/utility/ErrorCodes.h).
inline constexpr int32_t errorBufferWrapperInsufficientCapacity = static_cast<int32_t>(0xBFFA5018u);
inline constexpr int32_t errorBufferWrapperBufferIsFull = static_cast<int32_t>(0xBFFA5019u);
inline constexpr int32_t errorBufferWrapperInvalidPosition = static_cast<int32_t>(0xBFFA501Au);
inline constexpr int32_t errorBufferWrapperDataMismatch = static_cast<int32_t>(0xBFFA501Bu);
inline constexpr int32_t errorStringArrayWrapperCapacityIsZero = static_cast<int32_t>(0xBFFA5025u);
inline constexpr int32_t errorStringArrayWrapperInvalidInput = static_cast<int32_t>(0xBFFA5026u);
inline constexpr int32_t errorStringArrayWrapperMalformedString = static_cast<int32_t>(0xBFFA5027u);

}  // namespace sass
