#pragma once

#include <cstddef>
#include <cstdint>

#include "errors/Status.h"

namespace kzpql {

inline constexpr int32_t kErrorNULLPtr = static_cast<int32_t>(0xBFFA9053u);
inline constexpr int32_t kErrorEmptyString = static_cast<int32_t>(0xBFFA9085u);
inline constexpr int32_t kErrorInvalidCharInString = static_cast<int32_t>(0xBFFA9061u);
inline constexpr int32_t kErrorLeadingSpaceInString = static_cast<int32_t>(0xBFFA9060u);
inline constexpr int32_t kErrorTrailingSpaceInString = static_cast<int32_t>(0xBFFA905Fu);
inline constexpr int32_t kErrorLeadingUnderscoreInString = static_cast<int32_t>(0xBFFA905Eu);
inline constexpr int32_t kErrorNameTooLong = static_cast<int32_t>(0xBFFA9172u);

}  // namespace kzpql

// The rules for a device alias: letters, digits, "-", "_" (not first) and any byte from 0x80 up
// (UTF-8 text); spaces only where allowed, and never first or last.
namespace kzcheckname {

inline constexpr size_t kMaxNameLength = 254;

// Sets the status to the first rule the name breaks (by the merge rule: an error already held
// stays); a name that breaks none leaves the status as it was.
void checkName(const char* name, bool allowSpaces, kzerr::Status& status);
void checkNameWithMaxLength(const char* name, bool allowSpaces, size_t maxLength,
                            kzerr::Status& status);

}  // namespace kzcheckname
