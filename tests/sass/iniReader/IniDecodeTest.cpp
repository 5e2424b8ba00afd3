// Escape decoding of stored values on lookup.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "IniTestFiles.h"

namespace {

struct DecodeCase {
    const char* name;
    std::string stored;   // the value as written after "v = "
    std::string decoded;  // the bytes IniGetString returns
};

// A non-hex digit counts as -1 at its place and the sum wraps to a byte: \x4g is 4*16-1 = 0x3F,
// \xg1 is -16+1 = 0xF1 and \xgg is -16-1 = 0xEF. An unknown escape such as \q keeps its letter,
// and a hex escape cut short at the end stops decoding.
const DecodeCase kCases[] = {
    {"MixedEscapes", "\\x41\\x4g\\\\n\\q", "\x41\x3F\\nq"},
    {"LineFeedAndTab", "a\\nb\\tc", "a\nb\tc"},
    {"LettersWithoutBackslashStay", "ntx", "ntx"},
    {"EscapedQuote", "\\\"q\\\"", "\"q\""},
    {"HexDigitsBothCases", "\\x4a\\x4A\\x7e", "JJ~"},
    {"NonHexFirstDigitCountsF0", "\\xg1", "\xF1"},
    {"NonHexBothDigits", "\\xgg", "\xEF"},
    {"HexEscapeTakesTwoCharacters", "\\x414", "A4"},
    {"DoubleBackslashThenX", "\\\\x41", "\\x41"},
    {"TrailingBackslashDropped", "ab\\", "ab"},
    {"CutHexEscapeEndsDecoding", "ab\\x4", "ab"},
    {"BareHexEscapeEndsDecoding", "ab\\x", "ab"},
    {"HexNulEndsText", "a\\x00b", "a"},
};

// Test names and failure messages show the case name.
void PrintTo(const DecodeCase& test, std::ostream* out) {
    *out << test.name;
}

class IniDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(IniDecode, DecodesOnLookup) {
    const DecodeCase& test = GetParam();
    const kztest::TemporaryFolder folder;
    // The stored text follows "v = " on a single line, so its backslashes reach the parser exactly
    // as written.
    const std::string path = initest::writeFile(folder, "d.ini", "[s]\nv = " + test.stored + "\n");
    const initest::IniHandle ini;
    ASSERT_EQ(0, sass::IniReadFromFile(ini.get(), path.c_str()));
    const char* value = nullptr;
    ASSERT_EQ(1, sass::IniGetString(ini.get(), "s", "v", &value));
    // The value is compared as a C string, so a decoded NUL ends it, which is what HexNulEndsText
    // expects.
    EXPECT_EQ(test.decoded, value);
}

INSTANTIATE_TEST_SUITE_P(Values, IniDecode, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DecodeCase>& info) {
                             return std::string(info.param.name);
                         });

// The result buffer is reused, grown and shrunk between lookups.
TEST(IniDecodeBuffer, LongAndShortValuesInTurn) {
    const std::string big(3000, 'b');
    const std::string huge(9000, 'h');
    const kztest::TemporaryFolder folder;
    const std::string path = initest::writeFile(
        folder, "b.ini", "[s]\nsmall = x\nbig = " + big + "\nhuge = " + huge + "\n");
    const initest::IniHandle ini;
    ASSERT_EQ(0, sass::IniReadFromFile(ini.get(), path.c_str()));
    // This order makes the buffer grow to 3000 bytes, then to 9000, and shrink in between, and
    // every value is checked in full.
    for (const char* tag : {"small", "big", "small", "huge", "big", "small"}) {
        const char* value = nullptr;
        ASSERT_EQ(1, sass::IniGetString(ini.get(), "s", tag, &value));
        const std::string expected = std::string(tag) == "small" ? "x"
                                     : std::string(tag) == "big" ? big
                                                                 : huge;
        EXPECT_EQ(expected, value) << tag;
    }
}

}  // namespace
