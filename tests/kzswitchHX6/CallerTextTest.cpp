/*
 * Checks the text conversions between a caller's bytes and UTF-8. callerTextToUtf8 passes 7-bit
 * text unchanged and raises an error for any higher byte. localeToUtf8 and utf8ToLocale convert
 * through the C library's LC_CTYPE locale and return a status; they leave the output string
 * untouched on failure and on null or empty input. localeToUtf8OrThrow raises that status instead
 * of returning it. The LocaleText fixture switches to C.UTF-8 for each case and restores the
 * earlier locale afterwards.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "kzsstutf8/MbsToUtf8.h"
#include "kzsstutf8/Utf8ToMbs.h"
#include "support/RaisedError.h"

namespace kzswitchhx6 {
namespace {

// A null pointer gives the same empty result as an empty string, and tabs and tildes count as
// 7-bit text.
TEST(CallerText, NullAndSevenBitTextPassAsTheyAre) {
    EXPECT_EQ(callerTextToUtf8(nullptr), "");
    EXPECT_EQ(callerTextToUtf8(""), "");
    EXPECT_EQ(callerTextToUtf8("K12 bank\t7~"), "K12 bank\t7~");
}

TEST(CallerText, ByteAbove7BitsFailsAsUnsupported) {
    const kztest::RaisedError error = kztest::raisedBy([] { callerTextToUtf8("K\xE9"); });
    EXPECT_EQ(error.code, -52002);
    EXPECT_EQ(error.component, "kzswitchHX6");
    EXPECT_EQ(error.errorConstant, "err");
}

// Conversions in a UTF-8 locale; the process's locale is restored after each case.
class LocaleText : public ::testing::Test {
protected:
    void SetUp() override {
        // The name setlocale returns may be overwritten by its next call, so it is copied into a
        // string before the switch.
        previous_ = std::setlocale(LC_CTYPE, nullptr);
        if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
            GTEST_SKIP() << "no C.UTF-8 locale";
        }
    }
    void TearDown() override { std::setlocale(LC_CTYPE, previous_.c_str()); }

private:
    std::string previous_;
};

TEST_F(LocaleText, ConvertsEachUtf8Length) {
    struct Case {
        const char* text;
        std::string utf8;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"\xC3\xA9", "\xC3\xA9"},                   // U+00E9
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},           // U+20AC
        {"a\xF0\x9F\x98\x80z", "a\xF0\x9F\x98\x80z"},  // U+1F600, above U+FFFF
    };
    for (const Case& c : cases) {
        // Because out starts as "old", an exact match shows that a success replaces the output
        // rather than appending to it.
        std::string out = "old";
        EXPECT_EQ(localeToUtf8(c.text, false, out), 0) << c.text;
        EXPECT_EQ(out, c.utf8);
    }
}

TEST_F(LocaleText, FailuresLeaveTheOutputAsItWas) {
    struct Case {
        const char* text;
        bool asciiOnly;
        int64_t code;
    };
    const Case cases[] = {
        {"\xC3\xA9", true, -52002},
        {"\xC3(", false, -52027},
        {nullptr, false, 0},
        {"", true, 0},
    };
    for (const Case& c : cases) {
        // Every row must leave "old" in place, including null and empty input, which return 0
        // without writing anything.
        std::string out = "old";
        EXPECT_EQ(localeToUtf8(c.text, c.asciiOnly, out), c.code);
        EXPECT_EQ(out, "old");
    }
}

TEST_F(LocaleText, ThrowingFormCarriesTheConversionCode) {
    const kztest::RaisedError error =
        kztest::raisedBy([] { localeToUtf8OrThrow("\xFF\xFE", false); });
    EXPECT_EQ(error.code, -52027);
    EXPECT_EQ(error.component, "kzswitchHX6");
    EXPECT_EQ(error.errorConstant, "err");
    EXPECT_EQ(localeToUtf8OrThrow("\xC3\xA9", false), "\xC3\xA9");
}

// Back to the locale: validation first, then the ASCII-only refusal, then the locale's answer.
TEST_F(LocaleText, Utf8ToLocaleValidatesBeforeItConverts) {
    struct Case {
        const char* text;
        int32_t asciiOnly;
        int32_t code;
        std::string out;
    };
    // The rows show the order of checks: the truncated text with asciiOnly set gets the
    // invalid-UTF-8 code, not the ASCII refusal, so validation runs first.
    const Case cases[] = {
        {nullptr, 1, 0, "old"},
        {"", 1, 0, "old"},
        {"PXI1Slot2", 1, 0, "PXI1Slot2"},
        {"\xC3\xA9", 1, -52002, "old"},
        {"\xC3\xA9", 0, 0, "\xC3\xA9"},
        {"a\xF0\x9F\x98\x80", 0, 0, "a\xF0\x9F\x98\x80"},
        {"x\xC3", 1, -52027, "old"},            // cut short by the end
        {"\xC3(", 0, -52027, "old"},            // wrong continuation
        {"\xC0\xAF", 0, -52027, "old"},        // overlong
        {"\xED\xA0\x80", 0, -52027, "old"},    // surrogate
        {"\xF4\x90\x80\x80", 0, -52027, "old"},  // above U+10FFFF
        {"\xFF", 0, -52027, "old"},             // no lead byte
    };
    for (const Case& c : cases) {
        std::string out = "old";
        // The trace message avoids streaming a null pointer.
        EXPECT_EQ(utf8ToLocale(c.text, c.asciiOnly, out), c.code) << (c.text ? c.text : "null");
        EXPECT_EQ(out, c.out);
    }
}

// This case needs the plain "C" locale rather than the fixture's, so it switches and restores the
// locale by hand. EXPECT lets the restore run even when a check fails. U+20AC is valid UTF-8, but
// this locale has no form for it.
TEST(Utf8ToLocale, ACharacterTheLocaleCannotHoldIsRefused) {
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C");
    std::string out = "old";
    EXPECT_EQ(utf8ToLocale("\xE2\x82\xAC", 0, out), -52027);
    EXPECT_EQ(out, "old");
    std::setlocale(LC_CTYPE, previous.c_str());
}

}  // namespace
}  // namespace kzswitchhx6
