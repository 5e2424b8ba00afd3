#pragma once

#include <cstdint>
#include <string>

namespace kzswitchhx6 {

// Platform code of a multibyte sequence that the current locale cannot convert.
inline constexpr int64_t kInvalidMultibyteText = -52027;

// Converts text from the process's multibyte encoding to UTF-8 into out; returns 0 or a negative
// platform code (-52002 for a byte of 0x80 or above when asciiOnly, -52027 for text the locale
// cannot convert, -52000 when memory is short). A null or empty text, and any failure, leave out
// as it was.
int64_t localeToUtf8(const char* text, bool asciiOnly, std::string& out);

// The throwing form: the UTF-8 text (empty for a null text); a failure throws kzerr::Exception
// with the platform code.
std::string localeToUtf8OrThrow(const char* text, bool asciiOnly);

// The driver's intake of caller strings that must be 7-bit text.
inline std::string callerTextToUtf8(const char* text) {
    return localeToUtf8OrThrow(text, true);
}

}  // namespace kzswitchhx6
