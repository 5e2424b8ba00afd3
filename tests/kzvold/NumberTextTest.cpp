/*
 * Checks the unsigned number formatter and parser with table-driven cases. formatUnsigned writes
 * into a buffer of kFormatUnsignedSize, prefixes every base but 10 ('0x' for 16, 'N#' for the
 * others), uses upper-case digits, terminates the text and returns a pointer to that terminator.
 * parseUnsigned skips leading whitespace and a 0x or 0X prefix, which the cases show in bases 10
 * and 16. It then adds up digits until the first other character, and null or empty text gives 0.
 */
#include "kzvold/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct FormatCase {
    uint64_t value;
    uint64_t base;
    std::string expected;
};

class FormatUnsignedTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatUnsignedTest, WritesPrefixAndDigits) {
    // Filling with 'X' first shows that formatUnsigned writes the terminator itself rather than
    // finding one already there.
    char out[nKZVOLD000::kFormatUnsignedSize];
    std::memset(out, 'X', sizeof out);
    char* end = nKZVOLD000::formatUnsigned(out, GetParam().value, GetParam().base);
    EXPECT_EQ(std::string(out), GetParam().expected);
    // end points at the terminator, so a caller can append right after the digits.
    EXPECT_EQ(end, out + GetParam().expected.size());
    EXPECT_EQ(*end, '\0');
}

// 255 in base 8 is 3*64 + 7*8 + 7, written '8#377'; 35 in base 36 is the single digit Z.
// UINT64_MAX in base 2 is the longest output, 2 + 64 characters, which the buffer above holds with
// its terminator.
INSTANTIATE_TEST_SUITE_P(Values, FormatUnsignedTest,
                         testing::Values(FormatCase{255, 16, "0xFF"}, FormatCase{255, 8, "8#377"},
                                         FormatCase{255, 10, "255"}, FormatCase{0, 10, "0"},
                                         FormatCase{0, 16, "0x0"}, FormatCase{0, 2, "2#0"},
                                         FormatCase{5, 2, "2#101"}, FormatCase{35, 36, "36#Z"},
                                         FormatCase{3054, 16, "0xBEE"},
                                         FormatCase{UINT64_MAX, 10, "18446744073709551615"},
                                         FormatCase{UINT64_MAX, 16, "0xFFFFFFFFFFFFFFFF"},
                                         FormatCase{UINT64_MAX, 2, "2#" + std::string(64, '1')}));

struct ParseCase {
    const char* text;
    uint64_t base;
    uint64_t expected;
};

class ParseUnsignedTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseUnsignedTest, ReadsDigitsUpToTheFirstOtherCharacter) {
    EXPECT_EQ(nKZVOLD000::parseUnsigned(GetParam().text, GetParam().base), GetParam().expected);
}

// '0XaB' in base 16 is 10*16 + 11 = 171, and '0x12' in base 10 skips the prefix to give 12. '19'
// in base 8 is 1*8 + 9 = 17, and 18446744073709551617 is 2^64 + 1, which wraps to 1.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseUnsignedTest,
    testing::Values(ParseCase{"  0x1F", 16, 31}, ParseCase{"0x12", 10, 12},
                    ParseCase{"12abc", 10, 12}, ParseCase{"", 10, 0}, ParseCase{nullptr, 10, 0},
                    ParseCase{"ff", 16, 255}, ParseCase{"0XaB", 16, 171},
                    ParseCase{"\t\n\v\f\r 42", 10, 42}, ParseCase{"1f", 10, 1},
                    ParseCase{"0x", 16, 0}, ParseCase{"-5", 10, 0}, ParseCase{"0b11", 2, 0},
                    // Decimal digits count in every base, and there is no overflow check.
                    ParseCase{"19", 8, 17}, ParseCase{"18446744073709551617", 10, 1}));

}  // namespace
