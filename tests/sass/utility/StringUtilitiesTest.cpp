/*
 * Tests the string helpers through tables of cases. copyStringToBuffer writes as much of the text
 * as fits, followed by a closing NUL, and reports the size the whole text needs.
 * requireEmptyString accepts only null or empty input. splitCommaList and tokenizeCommaList split
 * on commas and trim blanks: the first refuses any empty item with the caller's error code, and
 * the second drops such items.
 */
#include "sass/utility/stringUtilities.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sass/utility/ErrorCodes.h"
#include "support/RaisedError.h"

namespace sass {
namespace {

using namespace std::string_literals;
using Items = std::vector<std::string>;

// A copy case: the text, the buffer size, and the exact bytes the buffer must hold afterwards,
// with '#' marking bytes left unwritten.
struct CopyCase {
    const char* name;
    std::string text;
    size_t bufferSize;
    std::string written;  // the buffer's bytes afterwards
};

std::ostream& operator<<(std::ostream& out, const CopyCase& c) {
    return out << c.name;
}

class CopyStringToBufferTest : public testing::TestWithParam<CopyCase> {};

TEST_P(CopyStringToBufferTest, WritesWhatFitsAndTheNeededSize) {
    const CopyCase& c = GetParam();
    // Exactly bufferSize bytes on the heap, so a write past them is caught.
    std::vector<char> buffer(c.bufferSize, '#');
    size_t needed = 0;
    copyStringToBuffer(c.text, buffer.size(), &needed, buffer.data());
    // The needed size counts the NUL whether or not the text fitted, so "abcd" gives 5 even into a
    // 3-byte buffer.
    EXPECT_EQ(needed, c.text.size() + 1);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), c.written);
}

// Traced for Truncated: a 3-byte buffer takes size minus one characters, "ab", then the NUL. The s
// suffix keeps the embedded NULs inside each expected string.
const CopyCase kCopyCases[] = {
    {"Fits", "abcd", 8, "abcd\0###"s},
    {"FitsExactly", "abcd", 5, "abcd\0"s},
    {"OneShort", "abcd", 4, "abc\0"s},
    {"Truncated", "abcd", 3, "ab\0"s},
    {"OnlyRoomForNul", "abcd", 1, "\0"s},
    {"EmptyText", "", 1, "\0"s},
    {"Utf8BytesCopiedAsTheyAre", "\xC3\x9F", 3, "\xC3\x9F\0"s},
};

INSTANTIATE_TEST_SUITE_P(Table, CopyStringToBufferTest, testing::ValuesIn(kCopyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With size 0 nothing is written, so the buffer may be null, and the needed size is still set.
TEST(CopyStringToBufferTest, SizeZeroOnlyReportsTheNeededSize) {
    size_t needed = 0;
    copyStringToBuffer("ab", 0, &needed, nullptr);
    EXPECT_EQ(needed, 3u);

    char untouched = '#';
    copyStringToBuffer("ab", 0, &needed, &untouched);
    EXPECT_EQ(untouched, '#');
}

TEST(CopyStringToBufferTest, NullPointersAreRefused) {
    char buffer[4] = {'#', '#', '#', '#'};
    const kztest::RaisedError noSize =
        kztest::raisedBy([&] { copyStringToBuffer("ab", sizeof buffer, nullptr, buffer); });
    EXPECT_EQ(noSize.code, seas_constants::ERR_NULL_POINTER);
    EXPECT_EQ(noSize.errorConstant, "seas_constants::ERR_NULL_POINTER");
    EXPECT_EQ(noSize.component, "kzhx6");
    EXPECT_EQ(noSize.translator, "pqlator_kzSwitch");
    EXPECT_EQ(noSize.orderedData, "[" + kztest::commentEntry("bufferSizeNeeded ptr is null") + "]");
    // A refused call writes nothing into the buffer.
    EXPECT_EQ(std::string(buffer, 4), "####");

    size_t needed = 0;
    const kztest::RaisedError noBuffer =
        kztest::raisedBy([&] { copyStringToBuffer("abc", 4, &needed, nullptr); });
    EXPECT_EQ(noBuffer.code, seas_constants::ERR_NULL_POINTER);
    EXPECT_EQ(noBuffer.errorConstant, "seas_constants::ERR_NULL_POINTER");
    EXPECT_EQ(noBuffer.orderedData, "[" + kztest::commentEntry("Buffer is null") + "]");
    // The size is stored before the null buffer is refused, so needed holds 4 ("abc" plus NUL)
    // even though the call fails.
    EXPECT_EQ(needed, 4u);
}

TEST(RequireEmptyStringTest, AcceptsOnlyNullAndEmpty) {
    EXPECT_NO_THROW(requireEmptyString(nullptr));
    EXPECT_NO_THROW(requireEmptyString(""));

    // The text is not trimmed, so a single space is refused like any other non-empty text.
    for (const char* text : {" ", "ch1"}) {
        const kztest::RaisedError error = kztest::raisedBy([&] { requireEmptyString(text); });
        EXPECT_EQ(error.code, seas_constants::ERR_INVALID_VALUE) << text;
        EXPECT_EQ(error.errorConstant, "seas_constants::ERR_INVALID_VALUE");
        EXPECT_EQ(error.orderedData,
                  "[" + kztest::stringUsageEntry("kUsageTypeInvalidString", text) + "]");
    }
}

struct SplitCase {
    const char* name;
    std::string text;
    Items strict;   // what splitCommaList gives
    bool refused;   // splitCommaList fails instead
    Items lenient;  // what tokenizeCommaList gives
};

std::ostream& operator<<(std::ostream& out, const SplitCase& c) {
    return out << c.name;
}

class CommaListTest : public testing::TestWithParam<SplitCase> {};

// An arbitrary caller's code, which must come back unchanged as the code of the raised error.
constexpr int32_t kCallerCode = static_cast<int32_t>(0xBFFA4024u);

TEST_P(CommaListTest, SplitsStrictlyAndLeniently) {
    const SplitCase& c = GetParam();
    // The lenient split runs for every case; the strict split returns a list only where the case
    // expects no refusal.
    EXPECT_EQ(tokenizeCommaList(c.text), c.lenient);
    if (!c.refused) {
        EXPECT_EQ(splitCommaList(c.text, kCallerCode), c.strict);
        return;
    }
    const kztest::RaisedError error =
        kztest::raisedBy([&] { splitCommaList(c.text, kCallerCode); });
    EXPECT_EQ(error.code, kCallerCode);
    EXPECT_EQ(error.errorConstant, "errorCode");
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    // The error gives one cause, whatever the number or place of the empty items.
    EXPECT_EQ(error.orderedData,
              "[" + kztest::commentEntry("Extra commas found in input") +
                  R"(,{"type":"elaboration","usage":"sass_kAuxTermExtraCommas"}])");
}

// Both splits agree whenever no item is empty after trimming. They differ where an item is empty:
// " x , ,y," is refused by the strict split and read as x and y by the lenient one. An empty text
// is no error and gives no items.
const SplitCase kSplitCases[] = {
    {"Empty", "", {}, false, {}},
    {"OneItem", "a->b", {"a->b"}, false, {"a->b"}},
    {"ItemsTrimmed", "a, b ,c", {"a", "b", "c"}, false, {"a", "b", "c"}},
    {"AllBlankKindsTrimmed", "\t a\n,\r\v\fb ", {"a", "b"}, false, {"a", "b"}},
    {"InnerBlanksKept", " a b , c", {"a b", "c"}, false, {"a b", "c"}},
    {"BracketsDoNotProtect", "[a,b]", {"[a", "b]"}, false, {"[a", "b]"}},
    {"ExplicitPathItem", "[a->b->c],d->e", {"[a->b->c]", "d->e"}, false, {"[a->b->c]", "d->e"}},
    {"TrailingComma", "a,", {}, true, {"a"}},
    {"LeadingComma", ",a", {}, true, {"a"}},
    {"AdjacentCommas", "a,,b", {}, true, {"a", "b"}},
    {"BlankItem", "a, ,b", {}, true, {"a", "b"}},
    {"OnlyBlanks", "  ", {}, true, {}},
    {"OnlyComma", ",", {}, true, {}},
    {"ManyEmptyItems", " x , ,y,", {}, true, {"x", "y"}},
    {"EmptyItemsAround", ",a,,b , ,", {}, true, {"a", "b"}},
};

INSTANTIATE_TEST_SUITE_P(Table, CommaListTest, testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sass
