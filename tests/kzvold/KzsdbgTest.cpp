/*
 * Checks the debug line formatter and printer. A line is produced only from level 0x1000 upward.
 * The prefix is "[     kzhx6|", then the file right-aligned in 32 characters (keeping its last 32
 * if longer), then the line number as four digits, "] ", the message and the suffix. Lines are
 * limited to 511 characters with the suffix kept, and printing goes to standard error.
 */
#include "kzvold/Kzsdbg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using nKZVOLD000::KzsdbgLine;
using nKZVOLD000::KzsdbgLocation;

// The line is pre-filled with 'X' so that a missing terminator or an overrun would show up in the
// returned string.
std::string formatted(int32_t level, const KzsdbgLocation& location, const char* message) {
    KzsdbgLine line;
    std::memset(line, 'X', sizeof line);
    nKZVOLD000::kzsdbgFormat(line, level, location, "%s", message);
    return line;
}

struct LevelCase {
    int32_t level;
    bool printed;
};

class KzsdbgLevelTest : public testing::TestWithParam<LevelCase> {};

// Below the threshold the formatter returns false and leaves an empty line, so 0, -1 and 0x0FFF
// print nothing.
TEST_P(KzsdbgLevelTest, PrintsFromTheThreshold) {
    const KzsdbgLocation location{"a.cpp", 1, "\n"};
    KzsdbgLine line;
    EXPECT_EQ(nKZVOLD000::kzsdbgFormat(line, GetParam().level, location, "m"), GetParam().printed);
    EXPECT_EQ(line[0] == '\0', !GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(Levels, KzsdbgLevelTest,
                         testing::Values(LevelCase{0x0FFF, false}, LevelCase{0x1000, true},
                                         LevelCase{0x4000, true}, LevelCase{0, false},
                                         LevelCase{-1, false}));

struct PrefixCase {
    const char* file;
    int32_t line;
    const char* suffix;
    const char* message;
    std::string expected;
};

class KzsdbgPrefixTest : public testing::TestWithParam<PrefixCase> {};

TEST_P(KzsdbgPrefixTest, BuildsTheLine) {
    const PrefixCase& c = GetParam();
    const KzsdbgLocation location{c.file, c.line, c.suffix};
    EXPECT_EQ(formatted(0x1000, location, c.message), c.expected);
}

const char* const kLongPath = "/home/build/src/kzhx6/sass/switchstate/SwitchStateMapping.cpp";

INSTANTIATE_TEST_SUITE_P(
    Fields, KzsdbgPrefixTest,
    testing::Values(
        PrefixCase{"abcdefghij", 7, "\n", "hi",
                   "[     kzhx6|" + std::string(22, ' ') + "abcdefghij|0007] hi\n"},
        PrefixCase{kLongPath, 53, "\n", "msg",
                   "[     kzhx6|" + std::string(kLongPath).substr(std::strlen(kLongPath) - 32) +
                       "|0053] msg\n"},
        PrefixCase{"a.cpp", 0, "\n", "", "[     kzhx6|" + std::string(27, ' ') + "a.cpp|0000] \n"},
        PrefixCase{"a.cpp", 123456, "\n", "x",
                   "[     kzhx6|" + std::string(27, ' ') + "a.cpp|3456] x\n"},
        PrefixCase{"a.cpp", 1, "<end>", "x",
                   "[     kzhx6|" + std::string(27, ' ') + "a.cpp|0001] x<end>"},
        PrefixCase{nullptr, 12, nullptr, "x", "[     kzhx6|" + std::string(32, ' ') + "|0012] x"}));

// The 600-character message is cut so that the line stays at 511 characters and still ends with
// the line feed; index 509 is the last message character.
TEST(KzsdbgTest, LongMessageIsCutSoTheLineFeedFits) {
    const KzsdbgLocation location{"a.cpp", 1, "\n"};
    const std::string line = formatted(0x1000, location, std::string(600, 'm').c_str());
    EXPECT_EQ(line.size(), 511u);
    EXPECT_EQ(line.back(), '\n');
    EXPECT_EQ(line[509], 'm');
}

// A longer suffix takes more of the room: the four suffix characters fill positions 507 to 510.
TEST(KzsdbgTest, LongSuffixStillEndsTheLine) {
    const KzsdbgLocation location{"a.cpp", 1, "-->\n"};
    const std::string line = formatted(0x1000, location, std::string(600, 'm').c_str());
    EXPECT_EQ(line.size(), 511u);
    EXPECT_EQ(line.substr(507), "-->\n");
}

// The raw form adds no prefix or suffix, and 600 characters are cut to 511.
TEST(KzsdbgTest, RawFormatIsCutToTheBuffer) {
    KzsdbgLine line;
    const std::string text(600, 'r');
    std::memset(line, 'X', sizeof line);
    auto raw = [&line](const char* format, ...) {
        va_list arguments;
        va_start(arguments, format);
        nKZVOLD000::kzsdbgFormatRawV(line, format, arguments);
        va_end(arguments);
    };
    raw("%s", text.c_str());
    EXPECT_EQ(std::string(line), std::string(511, 'r'));
}

// The hidden level prints nothing, and the raw print follows the shown line directly. macroLine is
// taken one line above the macro, so it matches the __LINE__ the macro records. The macro line is
// searched for rather than compared in full because its file field holds only the last 32
// characters of a path that depends on the build.
TEST(KzsdbgTest, PrintWritesTheLineToStandardError) {
    const KzsdbgLocation location{"p.cpp", 9, "\n"};
    testing::internal::CaptureStderr();
    nKZVOLD000::kzsdbgPrint(0x0FFF, location, "hidden %d", 1);
    nKZVOLD000::kzsdbgPrint(0x1000, location, "shown %d", 2);
    nKZVOLD000::kzsdbgPrintRaw("raw %s|", "text");
    const int macroLine = __LINE__ + 1;
    KZSDBG_PRINT(0x4000, "macro %s", "line");
    const std::string output = testing::internal::GetCapturedStderr();
    const std::string expectedStart =
        "[     kzhx6|" + std::string(27, ' ') + "p.cpp|0009] shown 2\nraw text|";
    ASSERT_EQ(output.substr(0, expectedStart.size()), expectedStart);
    char macroEnd[64];
    std::snprintf(macroEnd, sizeof macroEnd, "KzsdbgTest.cpp|%04d] macro line\n", macroLine);
    const std::string macro = output.substr(expectedStart.size());
    EXPECT_NE(macro.find(macroEnd), std::string::npos) << macro;
}

}  // namespace
