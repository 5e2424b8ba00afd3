#pragma once

#include <string>

namespace sysapix {

// Texts cross the service's interfaces as 32-bit wide strings.
std::wstring utf8ToWideString(const std::string& text);
// The same in UTF-16 form: a character above U+FFFF becomes its two surrogate units, each held
// in one wide character. (Values beyond U+10FFFF, which UTF-16 cannot hold, stay as they are.)
std::wstring utf8ToUtf16WideString(const std::string& text);
// A null text gives "".
std::string wideToUtf8(const wchar_t* text);

}  // namespace sysapix
