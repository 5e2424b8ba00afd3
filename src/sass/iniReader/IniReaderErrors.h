/*
 * Holds the int32_t codes the INI reader raises, each a fixed unsigned bit pattern converted to a
 * signed value.
 */
#pragma once

#include <cstdint>

namespace sass {

// Codes raised by the INI reader.
inline constexpr int32_t errorIniAllocationFailed = static_cast<int32_t>(0xBFFA5005u);
inline constexpr int32_t errorIniSectionNameDoesNotExist = static_cast<int32_t>(0xBFFA5007u);
inline constexpr int32_t errorIniItemNotFoundByIndex = static_cast<int32_t>(0xBFFA5008u);
inline constexpr int32_t errorIniSectionInvalidFormat = static_cast<int32_t>(0xBFFA5009u);

}  // namespace sass
