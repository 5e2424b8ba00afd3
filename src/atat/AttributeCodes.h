#pragma once

#include <cstdint>

namespace atat {

// Refusal of a NaN by the shared null range of every value type.
inline constexpr int32_t kNullRangeErrorCode = static_cast<int32_t>(0xBFFA9126u);
// Refusal of a write by the shared setter of read-only attributes.
inline constexpr int32_t kNotSettableErrorCode = static_cast<int32_t>(0xBFFA000Du);

// Usage keys naming the attribute in the details of an error.
inline constexpr char kUsageAttributeIdentifier[] = "kUsageTypeAttributeIdentifier";
inline constexpr char kUsageChannelName[] = "kUsageTypeChannelName";

}  // namespace atat
