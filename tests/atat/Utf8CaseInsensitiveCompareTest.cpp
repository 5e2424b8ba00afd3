/*
 * Checks utf8CaseInsensitiveCompare, decodeUtf8CodePoint and unicodeCaseFold against tables. The
 * comparison orders two byte ranges by their case-folded code points and returns exactly -1, 0 or
 * 1. It relies on the decoder, which takes one code point from a range and advances a cursor,
 * returning malformed bytes as their own values. It also relies on the folder, which writes up to
 * kMaxFoldLength code points for one input. Each comparison row is run in both operand orders.
 */
#include "atat/Utf8CaseInsensitiveCompare.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "HeapText.h"
#include "atat/CaseFold.h"

namespace atat {
namespace {

using namespace std::string_literals;

// Copies each string into its own HeapText and passes begin and end pointers, so the compared
// range is the string's full size, embedded NUL bytes included.
int32_t compare(const std::string& lhs, const std::string& rhs) {
    const HeapText left(lhs);
    const HeapText right(rhs);
    return utf8CaseInsensitiveCompare(left.begin(), left.end(), right.begin(), right.end());
}

struct CompareCase {
    const char* name;
    std::string lhs;
    std::string rhs;
    int32_t expected;
};

std::ostream& operator<<(std::ostream& out, const CompareCase& c) {
    return out << c.name;
}

class CompareTest : public testing::TestWithParam<CompareCase> {};

TEST_P(CompareTest, GivesTheFoldedOrderBothWays) {
    const CompareCase& c = GetParam();
    EXPECT_EQ(compare(c.lhs, c.rhs), c.expected);
    // Swapping the operands must negate the result, so every row checks both orders, and a 0 row
    // checks that equality is symmetric.
    EXPECT_EQ(compare(c.rhs, c.lhs), -c.expected);
}

// Literals with the s suffix keep their embedded NUL, so "a\0"s is two bytes and sorts after the
// one-byte "A". Split literals such as "Stra\xC3\x9F" "e" stop the hex escape from taking the
// following letter as another hex digit. The CutAtEnd rows show that a lead byte missing its
// followers compares alike on both sides.
const CompareCase kCompareCases[] = {
    {"BothEmpty", "", "", 0},
    {"EmptyBeforeAnything", "", "a", -1},
    {"AsciiCaseIgnored", "Channel_7", "cHANNEL_7", 0},
    {"AsciiOrderIsLowerCase", "b", "A", 1},
    {"UnderscoreBeforeCapitalA", "_", "A", -1},
    {"UnderscoreBeforeCapitalZ", "_", "Z", -1},
    {"ProperPrefixIsSmaller", "ch", "CH0", -1},
    {"AsciiPrefixBeforeNonAsciiRest", "ab", "AB\xC3\xA9", -1},
    {"NulBytesCount", "a\0b"s, "A\0B"s, 0},
    {"TrailingNulIsLonger", "a\0"s, "A", 1},
    {"SharpSEqualsLowerSs", "\xC3\x9F", "ss", 0},
    {"SharpSEqualsUpperSs", "\xC3\x9F", "SS", 0},
    {"SharpSInsideWord",
     "Stra\xC3\x9F"
     "e",
     "STRASSE", 0},
    {"SharpSLongerThanOneS", "\xC3\x9F", "s", 1},
    {"SharpSBeforeSt", "\xC3\x9F", "st", -1},
    {"LigatureFfiEqualsLetters", "\xEF\xAC\x83", "ffi", 0},
    {"LigatureFfiEqualsCapitals", "\xEF\xAC\x83", "FFI", 0},
    {"LigatureFfiLongerThanFf", "\xEF\xAC\x83", "ff", 1},
    {"LigatureStEqualsLongSLigature", "\xEF\xAC\x86", "\xEF\xAC\x85", 0},
    {"CapitalIDotEqualsIAndCombiningDot", "\xC4\xB0", "i\xCC\x87", 0},
    {"CapitalIDotGreaterThanI", "\xC4\xB0", "i", 1},
    {"DotlessIStaysDotless", "\xC4\xB1", "I", 1},
    {"FullwidthCapitalEqualsSmall", "\xEF\xBC\xA1", "\xEF\xBD\x81", 0},
    {"FullwidthNotAscii", "\xEF\xBC\xA1", "a", 1},
    {"GreekAlphaKeepsCase", "\xCE\x91", "\xCE\xB1", -1},
    {"MicroSignEqualsSmallMu", "\xC2\xB5", "\xCE\xBC", 0},
    {"CapitalMuStaysCapital", "\xCE\x9C", "\xC2\xB5", -1},
    {"LongSEqualsS", "\xC5\xBF", "S", 0},
    {"CapitalYDiaeresisEqualsSmall", "\xC5\xB8", "\xC3\xBF", 0},
    {"DzCapitalEqualsTitlecase", "\xC7\x84", "\xC7\x85", 0},
    {"RomanNumeralCapitalEqualsSmall", "\xE2\x85\xA0", "\xE2\x85\xB0", 0},
    {"CircledCapitalEqualsSmall", "\xE2\x92\xB6", "\xE2\x93\x90", 0},
    {"CapitalSharpSNotFolded", "\xE1\xBA\x9E", "ss", 1},
    {"FourByteSequenceAfterFoldedLetter", "A\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80", 0},
    {"StrayContinuationEqualsU0080", "\x80", "\xC2\x80", 0},
    {"InvalidLeadByteEqualsItsCodePoint", "\xFF", "\xC3\xBF", 0},
    {"TwoByteLeadCutAtEnd", "A\xC3", "a\xC3", 0},
    {"ThreeByteLeadCutAtEnd", "A\xE2\x82", "a\xE2\x82", 0},
    {"FourByteLeadCutAtEnd", "A\xF0\x9F\x98", "a\xF0\x9F\x98", 0},
    {"CutLeadByteFoldsAsLatin1Letter", "x\xC3", "X\xC3\x83", 0},
    {"CutSequenceAgainstWholeOne", "a\xC3", "a\xC3\x9F", 1},
};

// The generator turns each row's name into its test name, so names must stay unique and be valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(Table, CompareTest, testing::ValuesIn(kCompareCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DecodeCase {
    const char* name;
    std::string bytes;
    uint32_t codePoint;
    size_t used;
};

std::ostream& operator<<(std::ostream& out, const DecodeCase& c) {
    return out << c.name;
}

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, DecodesWithinTheRange) {
    const DecodeCase& c = GetParam();
    const HeapText text(c.bytes);
    const char* cursor = text.begin();
    EXPECT_EQ(decodeUtf8CodePoint(&cursor, text.end()), c.codePoint);
    // used is the number of bytes consumed: the cursor must stop right after the first code point,
    // e.g. after one byte for "ab".
    EXPECT_EQ(static_cast<size_t>(cursor - text.begin()), c.used);
}

// ContinuationBitsNotExamined traces the arithmetic. The lead's low five bits 0x03, shifted left
// six, give 0xC0. Then 'A' (0x41) adds its low six bits 0x01, giving 0xC1 over two bytes.
// OverlongFormDecoded likewise gives (0x00 << 6) | 0x2F = 0x2F. A lead byte whose followers run
// past the end is returned alone as its own value, with one byte used.
const DecodeCase kDecodeCases[] = {
    {"Ascii", "A", 0x41, 1},
    {"TwoBytes", "\xC3\x9F", 0xDF, 2},
    {"ThreeBytes", "\xE2\x82\xAC", 0x20AC, 3},
    {"FourBytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
    {"OnlyFirstCodePointIsUsed", "ab", 0x61, 1},
    {"StrayContinuation", "\x80", 0x80, 1},
    {"InvalidLeadF8", "\xF8\x88\x80\x80\x80", 0xF8, 1},
    {"InvalidLeadFF", "\xFF", 0xFF, 1},
    {"OverlongFormDecoded", "\xC0\xAF", 0x2F, 2},
    {"SurrogateDecoded", "\xED\xA0\x80", 0xD800, 3},
    {"ContinuationBitsNotExamined",
     "\xC3"
     "A",
     0xC1, 2},
    {"TwoByteLeadAlone", "\xC3", 0xC3, 1},
    {"ThreeByteLeadWithOneFollower", "\xE2\x82", 0xE2, 1},
    {"FourByteLeadWithTwoFollowers", "\xF0\x9F\x98", 0xF0, 1},
};

INSTANTIATE_TEST_SUITE_P(Table, DecodeTest, testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FoldCase {
    uint32_t codePoint;
    std::u32string folded;
};

TEST(CaseFoldTest, FoldsTheBlocksAndLeavesTheirNeighbours) {
    // Each row pairs a code point with its full folding, which may be two or three code points.
    // Neighbours just outside a folded block, such as 0x40 before 0x41 or 0xFB07 after 0xFB06,
    // must map to themselves.
    const FoldCase cases[] = {
        {0x40, U"\x40"},
        {0x41, U"a"},
        {0x5A, U"z"},
        {0x61, U"a"},
        {0xC0, U"\xE0"},
        {0xD7, U"\xD7"},
        {0xDF, U"ss"},
        {0x130, U"i\x307"},
        {0x149,
         U"\x2BC"
         U"n"},
        {0x1F0, U"j\x30C"},
        {0x178, U"\xFF"},
        {0x17F, U"s"},
        {0xB5, U"\x3BC"},
        {0x1C5, U"\x1C6"},
        {0x232, U"\x233"},
        {0x233, U"\x233"},
        {0x391, U"\x391"},
        {0x1E00, U"\x1E01"},
        {0x1E9A, U"a\x2BE"},
        {0x1E9B, U"\x1E61"},
        {0x1E9E, U"\x1E9E"},
        {0x2160, U"\x2170"},
        {0x2170, U"\x2170"},
        {0x24CF, U"\x24E9"},
        {0xFB00, U"ff"},
        {0xFB03, U"ffi"},
        {0xFB04, U"ffl"},
        {0xFB06, U"st"},
        {0xFB07, U"\xFB07"},
        {0xFF21, U"\xFF41"},
        {0xFF3A, U"\xFF5A"},
        {0xFF3B, U"\xFF3B"},
        {0x10400, U"\x10400"},
    };
    for (const FoldCase& c : cases) {
        // Zeroing the buffer and building the string from only count entries keeps leftover slots
        // out of the comparison.
        uint32_t output[kMaxFoldLength] = {};
        const size_t count = unicodeCaseFold(c.codePoint, output);
        EXPECT_EQ(std::u32string(output, output + count), c.folded)
            << std::hex << "U+" << c.codePoint;
    }
}

TEST(CaseFoldTest, ChangesTheExpectedNumberOfCodePointsPerBlock) {
    struct Block {
        uint32_t first;
        uint32_t last;
        int changed;
    };
    // Ranges are inclusive. In the fully changed blocks the count equals the range size: 0xFB00 to
    // 0xFB06 is 7 code points and 0xFF21 to 0xFF3A is 26. By contrast, 0x41 to 0x232 spans 498
    // code points, of which 218 change.
    const Block blocks[] = {{0x41, 0x232, 218},   {0x1E00, 0x1E9B, 81}, {0x2160, 0x216F, 16},
                            {0x24B6, 0x24CF, 26}, {0xFB00, 0xFB06, 7},  {0xFF21, 0xFF3A, 26}};
    for (const Block& block : blocks) {
        int changed = 0;
        for (uint32_t codePoint = block.first; codePoint <= block.last; ++codePoint) {
            uint32_t output[kMaxFoldLength] = {};
            const size_t count = unicodeCaseFold(codePoint, output);
            // A code point counts as changed when its fold is longer than one code point or
            // differs from the input.
            changed += count != 1 || output[0] != codePoint ? 1 : 0;
        }
        EXPECT_EQ(changed, block.changed) << std::hex << "block at U+" << block.first;
    }
}

}  // namespace
}  // namespace atat
