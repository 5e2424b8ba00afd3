/*
 * Converts UTF-8 to the locale's multibyte encoding through a wide-character buffer. utf8ToLocale
 * first walks every sequence with the strict utf8DecodeStep, counting characters, so the second
 * decoding with atat::decodeUtf8CodePoint runs only over text already known to be valid. wcstombs
 * then measures the result and fills it.
 */
#include "kzsstutf8/Utf8ToMbs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "atat/Utf8CaseInsensitiveCompare.h"
#include "kzsstutf8/MbsToUtf8.h"
#include "kzvold/StatusCodes.h"

namespace kzswitchhx6 {

Utf8Step utf8DecodeStep(const char*& cursor, const char* end, uint32_t* codePoint) {
    if (cursor >= end) {
        return Utf8Step::AtEnd;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(cursor);
    const unsigned char lead = bytes[0];
    size_t length = 0;
    uint32_t value = 0;
    uint32_t smallest = 0;
    // The lead byte fixes the length and the payload bits, and smallest is the least value that
    // length may carry: C0 80 decodes to 0, which is below 0x80, so it is refused as overlong.
    if (lead < 0x80) {
        length = 1;
        value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return Utf8Step::BadLeadByte;
    }
    for (size_t i = 1; i < length; ++i) {
        // The end check comes before bytes[i] is read, so a sequence cut short by end is a bad
        // continuation rather than a read past the text.
        if (cursor + i >= end || (bytes[i] & 0xC0) != 0x80) {
            return Utf8Step::BadContinuation;
        }
        value = (value << 6) | (bytes[i] & 0x3F);
    }
    if (value < smallest) {
        return Utf8Step::Overlong;
    }
    // Surrogates D800 to DFFF and values above 10FFFF are refused as characters.
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return Utf8Step::OutOfRange;
    }
    *codePoint = value;
    cursor += length;
    return Utf8Step::Ok;
}

int32_t utf8ToLocale(const char* text, int32_t asciiOnly, std::string& out) {
    if (text == nullptr || *text == '\0') {
        return 0;
    }
    const char* const end = text + std::strlen(text);
    if (std::all_of(text, end, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        out = text;
        return 0;
    }
    size_t characters = 0;
    for (const char* cursor = text; cursor < end; ++characters) {
        uint32_t ignored = 0;
        if (utf8DecodeStep(cursor, end, &ignored) != Utf8Step::Ok) {
            return static_cast<int32_t>(kInvalidMultibyteText);
        }
    }
    // Validation comes first, so invalid UTF-8 gives -52027 even when asciiOnly is set.
    if (asciiOnly != 0) {
        return static_cast<int32_t>(nKZVOLDS100::kzvolderr_featureUnsupported);
    }
    // Platform codes report a shortage of memory; a thrown bad_alloc would bypass them.
    std::unique_ptr<wchar_t[]> wide(new (std::nothrow) wchar_t[characters + 1]);
    if (!wide) {
        return static_cast<int32_t>(nKZVOLDS100::kzvolderr_memoryFull);
    }
    const char* cursor = text;
    for (size_t i = 0; i < characters; ++i) {
        wide[i] = static_cast<wchar_t>(atat::decodeUtf8CodePoint(&cursor, end));
    }
    wide[characters] = L'\0';
    // With a null destination, wcstombs returns the byte count, or (size_t)-1 when a character has
    // no form in the locale.
    const size_t bytes = std::wcstombs(nullptr, wide.get(), 0);
    if (bytes == static_cast<size_t>(-1)) {
        return static_cast<int32_t>(kInvalidMultibyteText);
    }
    std::unique_ptr<char[]> converted(new (std::nothrow) char[bytes + 1]);
    if (!converted) {
        return static_cast<int32_t>(nKZVOLDS100::kzvolderr_memoryFull);
    }
    std::wcstombs(converted.get(), wide.get(), bytes + 1);
    out.assign(converted.get(), bytes);
    return 0;
}

}  // namespace kzswitchhx6
