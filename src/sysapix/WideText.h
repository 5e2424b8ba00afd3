#pragma once

#include <string>

namespace sysapix {

// Texts cross the service's interfaces as 32-bit wide strings.
std::wstring utf8ToWideString(const std::string& text);
// The same in UTF-16 form: a character above U+FFFF becomes its two surrogate units, each held
// in one wide character. (Values beyond U+10FFFF, which UTF-16 cannot hold, stay as they are.)
std::wstring utf8ToUtf16WideString(const std::string& text);
// A null text gives "". Text that is not Unicode (a surrogate, a value above U+10FFFF) is
// refused with InvalidArgException (E_INVALIDARG): nothing but valid UTF-8 comes out.
std::string wideToUtf8(const wchar_t* text);
// The same for text that is only shown, never stored or looked up: a character that is not
// Unicode becomes "?".
std::string wideToUtf8Lossy(const wchar_t* text);

}  // namespace sysapix
