/*
 * Checks UTF-8 conversion in both directions. kz::vbt provides a measure-then-convert pair that
 * decodes every RFC 2279 form and writes "?" when encoding a non-Unicode value. sysapix provides
 * string helpers: a strict encoder that throws on such values and a lossy one that writes "?". A
 * table pairs byte sequences with wide values and records which ones encoding gives back. Further
 * cases cover overlong and cut sequences, buffer-end and null-buffer errors, and the UTF-16 form,
 * which splits characters above U+FFFF into surrogate pairs.
 */
#include <gtest/gtest.h>

#include <string>

#include "kz/vbt/Exceptions.h"
#include "kz/vbt/Utf8.h"
#include "sysapix/HResultException.h"
#include "sysapix/WideText.h"

namespace {

using kz::vbt::exception::BufferOverflow;
using kz::vbt::exception::InvalidSequence;

std::wstring decode(const std::string& bytes) {
    // The length call counts the wide characters first, so the string is sized exactly before
    // Utf8ToWide fills it.
    std::wstring wide(kz::vbt::Utf8ToWideLength(bytes.data(), bytes.data() + bytes.size()), L'\0');
    kz::vbt::Utf8ToWide(bytes.data(), bytes.data() + bytes.size(), &wide[0], &wide[0] + wide.size());
    return wide;
}

// Decoding takes every RFC 2279 form; encoding writes only Unicode, so the forms of a
// surrogate or of a value past U+10FFFF do not come back: the client refuses such text, and
// the plain encoder writes "?" for each such character.
TEST(Utf8Text, DecodesTheRfc2279FormsAndEncodesOnlyUnicode) {
    const struct {
        std::string bytes;
        std::wstring wide;
        bool unicode;
    } cases[] = {
        {"A", L"A", true},
        {"\xC3\xA9", L"\u00e9", true},
        {"\xE2\x82\xAC", L"\u20ac", true},
        {"\xED\x9F\xBF", L"\ud7ff", true},
        {"\xEE\x80\x80", L"\ue000", true},
        {"\xED\xA0\x80", std::wstring(1, static_cast<wchar_t>(0xD800)), false},
        {"\xED\xBF\xBF", std::wstring(1, static_cast<wchar_t>(0xDFFF)), false},
        {"\xF0\x9F\x98\x80", std::wstring(1, static_cast<wchar_t>(0x1F600)), true},
        {"\xF4\x8F\xBF\xBF", std::wstring(1, static_cast<wchar_t>(0x10FFFF)), true},
        {"\xF4\x90\x80\x80", std::wstring(1, static_cast<wchar_t>(0x110000)), false},
        {"\xFC\x84\x80\x80\x80\x80", std::wstring(1, static_cast<wchar_t>(0x04000000)), false},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(decode(item.bytes), item.wide) << item.bytes;
        // The leading "a" keeps the text non-empty and shows that only the bad character becomes
        // "?".
        const std::wstring text = L"a" + item.wide;
        // For a non-Unicode value the measured length already counts one byte for its "?", so the
        // buffer matches the output.
        std::string plain(kz::vbt::WideToUtf8Length(text.c_str()), '\0');
        kz::vbt::WideToUtf8(text.data(), text.data() + text.size(), &plain[0],
                            &plain[0] + plain.size());
        EXPECT_EQ(plain, "a" + (item.unicode ? item.bytes : "?")) << item.bytes;
        if (item.unicode) {
            EXPECT_EQ(sysapix::wideToUtf8(text.c_str()), "a" + item.bytes);
        } else {
            EXPECT_THROW(sysapix::wideToUtf8(text.c_str()), sysapix::InvalidArgException)
                << item.bytes;
            EXPECT_EQ(sysapix::wideToUtf8Lossy(text.c_str()), "a?");
        }
    }
}

TEST(Utf8Text, RefusesOverlongAndCutSequences) {
    for (const std::string bytes : {"\xC0\x80", "\xE0\x80\x80", "\xF0\x80\x80\x80", "\xC3",
                                    "\xE2\x82", "\xFE", "\x80"}) {
        // The message prints the size because the bytes themselves may not print.
        EXPECT_THROW(decode(bytes), InvalidSequence) << bytes.size();
    }
}

TEST(Utf8Text, EncodingStopsAtTheEndOfTheRange) {
    // -5 is no Unicode value, so it is encoded as "?". The length is then 1 + 1 + 3 = 5 bytes, the
    // euro sign taking three.
    const wchar_t text[] = {L'a', static_cast<wchar_t>(-5), L'\u20ac', 0};
    EXPECT_EQ(kz::vbt::WideToUtf8Length(text), 5u);
    char out[5] = {};
    EXPECT_EQ(kz::vbt::WideToUtf8(text, text + 3, out, out + 5), 5u);
    EXPECT_EQ(std::string(out, 2), "a?");
    // After "a?" only 2 of the 3 bytes the euro sign needs are left in a 4-byte buffer, so the
    // encoder throws rather than writing a partial character.
    EXPECT_THROW(kz::vbt::WideToUtf8(text, text + 3, out, out + 4), BufferOverflow);
    std::string narrow = "x";
    // Non-empty input with a null output range is an argument error, not an overflow.
    EXPECT_THROW(kz::vbt::Utf8ToWide(narrow.data(), narrow.data() + 1, nullptr, nullptr),
                 kz::vbt::exception::InvalidArgument);
}

TEST(Utf8Text, WideStringsOfTheClient) {
    EXPECT_EQ(sysapix::utf8ToWideString(""), L"");
    EXPECT_EQ(sysapix::utf8ToWideString("PXI1Slot2 \xC3\xA9"), L"PXI1Slot2 \u00e9");
    // A null wide pointer gives an empty string instead of failing.
    EXPECT_EQ(sysapix::wideToUtf8(nullptr), "");
}

TEST(Utf8Text, Utf16FormSplitsCharactersAboveTheBasicPlane) {
    const struct {
        const char* utf8;
        std::wstring units;
    } cases[] = {
        {"", L""},
        {"A\xC3\xA9\xEF\xBF\xBF", std::wstring(L"A\u00e9") + wchar_t(0xFFFF)},
        {"\xF0\x90\x80\x80", {wchar_t(0xD800), wchar_t(0xDC00)}},
        {"x\xF0\x9F\x98\x80y", {L'x', wchar_t(0xD83D), wchar_t(0xDE00), L'y'}},
        {"\xF4\x8F\xBF\xBF", {wchar_t(0xDBFF), wchar_t(0xDFFF)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sysapix::utf8ToUtf16WideString(c.utf8), c.units) << c.utf8;
    }
}

}  // namespace
