/*
 * Converts text in the current C locale's multibyte encoding to UTF-8. localeToUtf8 copies pure
 * 7-bit text as it is. Other text it widens with mbstowcs and encodes by hand: it sizes the output
 * with utf8Length and then writes it with encodeUtf8, returning a status code. localeToUtf8OrThrow
 * turns a negative code into a raised error.
 */
#include "kzswitchHX6/kzsstutf8/MbsToUtf8.h"

#include <cstdlib>
#include <memory>
#include <new>

#include "errors/ErrorDetails.h"
#include "kzswitchHX6/DriverComponent.h"
#include "kzvold/StatusCodes.h"

namespace kzswitchhx6 {

namespace {

// Counts UTF-8 bytes per wide character by range: below 0x80 is 1, below 0x800 is 2, below 0x10000
// is 3, otherwise 4; for 'A' followed by U+00E9 the total is 1 + 2 = 3.
size_t utf8Length(const wchar_t* wide) {
    size_t length = 0;
    for (; *wide != L'\0'; ++wide) {
        const auto code = static_cast<uint32_t>(*wide);
        length += code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    }
    return length;
}

// Sizes out exactly first, then writes through a raw pointer, so these branches must match
// utf8Length's ranges byte for byte. For example, 0xE9 gives 0xC3 0xA9, and 0x20AC gives 0xE2 0x82
// 0xAC.
void encodeUtf8(const wchar_t* wide, std::string& out) {
    out.resize(utf8Length(wide));
    char* position = out.data();
    const auto put = [&position](uint32_t byte) { *position++ = static_cast<char>(byte); };
    for (; *wide != L'\0'; ++wide) {
        const auto code = static_cast<uint32_t>(*wide);
        if (code < 0x80) {
            put(code);
        } else if (code < 0x800) {
            put(0xC0 | (code >> 6));
            put(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            put(0xE0 | (code >> 12));
            put(0x80 | ((code >> 6) & 0x3F));
            put(0x80 | (code & 0x3F));
        } else {
            // The & 0x07 keeps only three bits for the lead byte of a four-byte sequence.
            put(0xF0 | ((code >> 18) & 0x07));
            put(0x80 | ((code >> 12) & 0x3F));
            put(0x80 | ((code >> 6) & 0x3F));
            put(0x80 | (code & 0x3F));
        }
    }
}

}  // namespace

int64_t localeToUtf8(const char* text, bool asciiOnly, std::string& out) {
    // Null or empty text returns success and leaves out as it was.
    if (text == nullptr || *text == '\0') {
        return 0;
    }
    bool ascii = true;
    for (const char* byte = text; *byte != '\0'; ++byte) {
        if (static_cast<unsigned char>(*byte) >= 0x80) {
            ascii = false;
            break;
        }
    }
    // Pure 7-bit text is already UTF-8, so it is copied without going through the locale.
    if (ascii) {
        out = text;
        return 0;
    }
    if (asciiOnly) {
        return nKZVOLDS100::kzvolderr_featureUnsupported;
    }
    // Counts wide characters without writing any; -1 means the bytes are not valid in the current
    // locale.
    const size_t count = std::mbstowcs(nullptr, text, 0);
    if (count == static_cast<size_t>(-1)) {
        return kInvalidMultibyteText;
    }
    // The platform code reports a short memory; a thrown bad_alloc would bypass it.
    std::unique_ptr<wchar_t[]> wide(new (std::nothrow) wchar_t[count + 1]);
    if (!wide) {
        return nKZVOLDS100::kzvolderr_memoryFull;
    }
    // count + 1 leaves room for the terminating wide null that encodeUtf8 stops at.
    std::mbstowcs(wide.get(), text, count + 1);
    encodeUtf8(wide.get(), out);
    return 0;
}

std::string localeToUtf8OrThrow(const char* text, bool asciiOnly) {
    std::string out;
    const int64_t code = localeToUtf8(text, asciiOnly, out);
    // Only a negative code raises; any other code returns out as filled.
    if (code < 0) {
        kzerr::ErrorBuilder error(static_cast<int32_t>(code),
                                  {__FILE__, __LINE__, kDriverComponent, "err"});
        error.raise();
    }
    return out;
}

}  // namespace kzswitchhx6
