#pragma once

#include <cstdint>

// Status codes that the export tests expect, by the names the tests use.
namespace kzhx6test::codes {

constexpr int32_t kNotSettable = static_cast<int32_t>(0xBFFA000Du);
constexpr int32_t kInvalidValue = static_cast<int32_t>(0xBFFA0010u);
constexpr int32_t kAttributeNotFound = static_cast<int32_t>(0xBFFA0012u);
constexpr int32_t kWrongAttributeType = static_cast<int32_t>(0xBFFA0015u);
constexpr int32_t kNotInitialized = static_cast<int32_t>(0xBFFA001Du);
constexpr int32_t kUnknownChannel = static_cast<int32_t>(0xBFFA0020u);
constexpr int32_t kNullPointer = static_cast<int32_t>(0xBFFA0058u);
constexpr int32_t kInvalidSessionHandle = static_cast<int32_t>(0xBFFA1190u);
// Closing a handle that the table does not hold.
constexpr int32_t kHandleNotOpen = static_cast<int32_t>(0xBFFA5041u);
constexpr int32_t kInvalidTopology = static_cast<int32_t>(0xBFFA400Du);
constexpr int32_t kInternalSoftwareError = static_cast<int32_t>(0xBFFA4019u);
constexpr int32_t kInvalidInterfacePath = static_cast<int32_t>(0xBFFA5042u);
// A host string that could not be converted.
constexpr int32_t kConversionFailed = -52004;

}  // namespace kzhx6test::codes
