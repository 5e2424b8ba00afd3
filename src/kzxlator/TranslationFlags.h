#pragma once

#include <cstdint>

namespace kzxlator {

// What a translation renders; the bits combine.
inline constexpr uint32_t kStaticDescription = 1;   // the text of the code alone
inline constexpr uint32_t kDynamicDescription = 2;  // "dynamic" items derived from the details
inline constexpr uint32_t kDebugItems = 4;          // "debug" items of the dynamic description
inline constexpr uint32_t kNestedErrors = 8;        // the "nested_error" levels, recursively

}  // namespace kzxlator
