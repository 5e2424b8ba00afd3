#pragma once

#include <cstdint>
#include <string>

// Conversions of DriverSetup values (already trimmed). Each answers false for a text that is not
// a number in the type's range or not a boolean word, leaving *value alone.
namespace kzslid {

// Decimal digits only: no sign, no blanks; more than 64 bits of them is no number.
bool toUInt64(const std::string& text, uint64_t* value);
bool toUInt32(const std::string& text, uint32_t* value);
// An optional "-" before the unsigned form, with a magnitude of at most 2^63 - 1.
bool toInt64(const std::string& text, int64_t* value);
bool toInt32(const std::string& text, int32_t* value);
// "1", "VI_TRUE", "true", "0", "VI_FALSE", "false" in any letter case.
bool toBool(const std::string& text, bool* value);

// The position of text among the words, ignoring letter case; -1 when it is none of them.
int32_t caselessWordIndex(const std::string& text, const char* const* words, int32_t count);

}  // namespace kzslid
