/*
 * Checks that the JsonText writers put each invalid UTF-8 sequence into JSON as U+FFFD, both in a
 * string value and in a member name, and that cJSON reads the result back. Every Utf8Case runs
 * through both tests: writeExact sizes a heap buffer to the expected text and runs the writer, the
 * output must equal the expected text exactly, and then it must parse to the expected string. The
 * invalid sequences must come out with replacements. The valid ones must come out byte for byte as
 * given.
 */
#include "errors/JsonText.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kzerr {
namespace {

namespace jt = JsonText;

#define FFFD "\xef\xbf\xbd"  // U+FFFD as UTF-8

// One row of the table. The raw text goes to the writer, written is the exact JSON text it must
// produce, and parsed is set only when escaping makes the decoded string differ from written.
struct Utf8Case {
    const char* description;
    const char* raw;
    const char* written;  // the bytes that must stand between the quotation marks
    const char* parsed = nullptr;  // the text cJSON reads back, when escapes make it differ

    // Falls back to written when parsed is absent. For the quote case, written holds a backslash
    // before the quote, while parsed holds the bare quote that cJSON decodes.
    const char* readBack() const { return parsed != nullptr ? parsed : written; }
};

// Value-parameterised fixture, so both TEST_P bodies below run once for every case in both
// instantiations.
class Utf8ReplacementTest : public ::testing::TestWithParam<Utf8Case> {};

using JsonTree = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

JsonTree parse(const std::string& text) {
    // A non-zero last argument makes cJSON require the text to end at its NUL, so trailing bytes
    // after the object fail the parse instead of being ignored.
    return JsonTree(cJSON_ParseWithOpts(text.c_str(), nullptr, 1), &cJSON_Delete);
}

// Writes into a heap buffer of exactly the needed size, so that a length computed apart from
// the bytes written shows up as a refusal or as an overrun under ASan.
std::string writeExact(const std::string& expected, char* (*write)(char*, const char*),
                       const char* raw) {
    // Leaves room for the expected text, its terminating NUL, and one sentinel byte at the end.
    // For the value test with written "a" the expected text is 9 bytes, so size is 11 and index 10
    // must still hold the sentinel.
    const size_t size = expected.size() + 2;
    std::vector<char> buffer(size);
    // Seeds the buffer with an empty object and returns the position where the writer inserts its
    // member.
    char* position = jt::initBuffer(buffer.data(), static_cast<uint32_t>(size), "{}");
    // A null return means the writer refused the insertion, which the caller then sees as a
    // mismatch with the expected text.
    if (write(position, raw) == nullptr) {
        return "<refused>";
    }
    // The last byte must be unchanged, so nothing was written past the room for the NUL.
    EXPECT_EQ(buffer[size - 1], jt::kSentinel);
    return std::string(buffer.data());
}

TEST_P(Utf8ReplacementTest, StringValueIsValidJsonWithReplacements) {
    const Utf8Case& c = GetParam();
    // In the value test the case text sits between the quotes of the value of member "k".
    const std::string expected = std::string("{\"k\":\"") + c.written + "\"}";
    const std::string text = writeExact(
        expected, [](char* p, const char* raw) { return jt::insertString(p, "k", raw); }, c.raw);
    EXPECT_EQ(text, expected);

    // Parsing proves the replacement output is well-formed JSON, beyond matching the expected
    // bytes.
    const JsonTree tree = parse(text);
    ASSERT_NE(tree, nullptr) << text;
    EXPECT_STREQ(cJSON_GetStringValue(cJSON_GetObjectItemCaseSensitive(tree.get(), "k")),
                 c.readBack());
}

TEST_P(Utf8ReplacementTest, MemberNameIsValidJsonWithReplacements) {
    const Utf8Case& c = GetParam();
    // In the member-name test the case text becomes the name, with the fixed value 7.
    const std::string expected = std::string("{\"") + c.written + "\":7}";
    const std::string text = writeExact(
        expected, [](char* p, const char* raw) { return jt::insertInt(p, raw, 7); }, c.raw);
    EXPECT_EQ(text, expected);

    const JsonTree tree = parse(text);
    ASSERT_NE(tree, nullptr) << text;
    ASSERT_NE(tree->child, nullptr);
    // cJSON keeps a member's name in the string field of the child item.
    EXPECT_STREQ(tree->child->string, c.readBack());
}

// Each malformed input, whether a stray continuation byte, a truncated, overlong or surrogate
// sequence, a lead byte that can never start a sequence, or a value past the code point range,
// must come out as replacement characters around whatever valid bytes remain.
INSTANTIATE_TEST_SUITE_P(
    InvalidSequences, Utf8ReplacementTest,
    ::testing::Values(
        Utf8Case{"LoneContinuation", "a\x80z", "a" FFFD "z"},
        Utf8Case{"ContinuationRun", "\xbf\xbf", FFFD FFFD},
        Utf8Case{"TruncatedTwoByteAtEnd", "ab\xc3", "ab" FFFD},
        // The byte that cuts a sequence short is kept, not swallowed with it.
        Utf8Case{"TruncatedThreeByteBeforeAscii", "\xe2\x82" "A", FFFD FFFD "A"},
        Utf8Case{"TruncatedFourByteBeforeQuote", "\xf0\x9f\x98\"", FFFD FFFD FFFD "\\\"",
                 FFFD FFFD FFFD "\""},
        Utf8Case{"TruncatedBeforeValidSequence", "\xe2\xc3\xa9", FFFD "\xc3\xa9"},
        Utf8Case{"OverlongTwoByteSlash", "\xc0\xaf", FFFD FFFD},
        Utf8Case{"OverlongTwoByteNul", "\xc0\x80", FFFD FFFD},
        Utf8Case{"OverlongThreeByte", "\xe0\x80\xaf", FFFD FFFD FFFD},
        Utf8Case{"OverlongFourByte", "\xf0\x80\x80\xaf", FFFD FFFD FFFD FFFD},
        Utf8Case{"HighSurrogate", "\xed\xa0\x80", FFFD FFFD FFFD},
        Utf8Case{"LowSurrogate", "\xed\xbf\xbf", FFFD FFFD FFFD},
        Utf8Case{"EncodedSurrogatePair", "\xed\xa0\xbd\xed\xb8\x80",
                 FFFD FFFD FFFD FFFD FFFD FFFD},
        Utf8Case{"BytesF5ToFF", "\xf5\xf7\xf8\xfb\xfc\xfe\xff",
                 FFFD FFFD FFFD FFFD FFFD FFFD FFFD},
        Utf8Case{"FiveByteForm", "\xf8\x88\x80\x80\x80", FFFD FFFD FFFD FFFD FFFD},
        Utf8Case{"AboveU10FFFF", "\xf4\x90\x80\x80", FFFD FFFD FFFD FFFD},
        Utf8Case{"ControlAfterInvalid", "\xff\x01", FFFD "\\u0001", FFFD "\x01"}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return info.param.description; });

// Well-formed text at the edges of each sequence length, and U+FFFD itself, must pass through
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    ValidSequences, Utf8ReplacementTest,
    ::testing::Values(Utf8Case{"TwoByteBounds", "\xc2\x80\xdf\xbf", "\xc2\x80\xdf\xbf"},
                      Utf8Case{"ThreeByteBounds", "\xe0\xa0\x80\xef\xbf\xbf",
                               "\xe0\xa0\x80\xef\xbf\xbf"},
                      Utf8Case{"AroundSurrogates", "\xed\x9f\xbf\xee\x80\x80",
                               "\xed\x9f\xbf\xee\x80\x80"},
                      Utf8Case{"FourByteBounds", "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
                               "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"},
                      Utf8Case{"ReplacementCharacterItself", FFFD, FFFD},
                      Utf8Case{"MixedWithAscii", "K\xc3\xa9 \xe2\x82\xac",
                               "K\xc3\xa9 \xe2\x82\xac"}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return info.param.description; });

#undef FFFD

}  // namespace
}  // namespace kzerr
