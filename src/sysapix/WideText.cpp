/*
 * Converts between UTF-8 std::string and wide text through the kz::vbt converters. Each direction
 * first asks a length function for the output size, then converts into a buffer of exactly that
 * size. utf8ToUtf16WideString further splits characters above U+FFFF into surrogate pairs.
 * wideToUtf8 rejects surrogates and values above U+10FFFF with InvalidArgException, while
 * wideToUtf8Lossy hands any text to the converter unchecked.
 */
#include "sysapix/WideText.h"

#include <cstdint>
#include <cwchar>

#include "kz/vbt/Utf8.h"
#include "sysapix/HResultException.h"

namespace sysapix {

namespace {

constexpr size_t kLongestText = 0xFFFFFFFFu;

// Cuts back to the start of the last complete character within `length` bytes.
size_t completeCharacters(const std::string& text, size_t length) {
    // Example: when the byte at `length` is a continuation byte (10xxxxxx), end moves back to the
    // lead byte before it, so the cut never splits a multi-byte sequence.
    size_t end = length;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return end;
}

}  // namespace

std::wstring utf8ToWideString(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    // Longer inputs are cut to kLongestText bytes, moved back to a character boundary.
    const size_t bytes =
        text.size() > kLongestText ? completeCharacters(text, kLongestText) : text.size();
    const char* begin = text.data();
    std::wstring wide(kz::vbt::Utf8ToWideLength(begin, begin + bytes), L'\0');
    kz::vbt::Utf8ToWide(begin, begin + bytes, &wide[0], &wide[0] + wide.size());
    return wide;
}

std::wstring utf8ToUtf16WideString(const std::string& text) {
    const std::wstring characters = utf8ToWideString(text);
    std::wstring units;
    units.reserve(characters.size());
    for (const wchar_t character : characters) {
        const auto value = static_cast<uint32_t>(character);
        if (value > 0xFFFF && value <= 0x10FFFF) {
            // Example: U+1F600 gives offset 0xF600, so the high unit is 0xD800 + 0x3D = 0xD83D and
            // the low unit is 0xDC00 + 0x200 = 0xDE00.
            const uint32_t offset = value - 0x10000;
            units.push_back(static_cast<wchar_t>(0xD800 + (offset >> 10)));
            units.push_back(static_cast<wchar_t>(0xDC00 + (offset & 0x3FF)));
        } else {
            // Characters up to U+FFFF, and values above U+10FFFF, stay as one unit.
            units.push_back(character);
        }
    }
    return units;
}

std::string wideToUtf8(const wchar_t* text) {
    // A null text ends the check at once and becomes an empty string.
    for (const wchar_t* character = text; character != nullptr && *character != 0; ++character) {
        const auto value = static_cast<uint32_t>(*character);
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            InvalidArgException failure(SYSAPIX_SOURCE_LOCATION());
            failure.setMessage(
                "A text holds a character that is not Unicode (a surrogate, or a "
                "value above U+10FFFF).");
            throw failure;
        }
    }
    return wideToUtf8Lossy(text);
}

std::string wideToUtf8Lossy(const wchar_t* text) {
    // A null or empty text returns an empty string without calling the converter.
    if (text == nullptr || *text == 0) {
        return {};
    }
    std::string narrow(kz::vbt::WideToUtf8Length(text), '\0');
    // The conversion covers the wcslen characters before the terminator, writing into the buffer
    // sized by WideToUtf8Length.
    kz::vbt::WideToUtf8(text, text + std::wcslen(text), &narrow[0], &narrow[0] + narrow.size());
    return narrow;
}

}  // namespace sysapix
