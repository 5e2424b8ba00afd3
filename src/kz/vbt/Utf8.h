#pragma once

#include <cstddef>

namespace kz {
namespace vbt {

// Conversions between UTF-8 and 32-bit wide characters: decoding reads the RFC 2279 forms up to
// six bytes, encoding writes only Unicode. No terminator is written; failures throw the
// exceptions of kz/vbt/Exceptions.h.

// Wide characters in [begin, end); a null begin gives 0.
size_t Utf8ToWideLength(const char* begin, const char* end);
// Decodes [begin, end) into [wideBegin, wideEnd); returns the characters written.
size_t Utf8ToWide(const char* begin, const char* end, wchar_t* wideBegin, wchar_t* wideEnd);
// UTF-8 bytes of the null-terminated text; a character that cannot be encoded (a negative
// value, a surrogate, a value above U+10FFFF) counts 1.
size_t WideToUtf8Length(const wchar_t* text);
// Encodes [begin, end) into [byteBegin, byteEnd), never into invalid UTF-8: an unencodable
// character becomes "?".
size_t WideToUtf8(const wchar_t* begin, const wchar_t* end, char* byteBegin, char* byteEnd);

}  // namespace vbt
}  // namespace kz
