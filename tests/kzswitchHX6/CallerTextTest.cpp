#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "kzswitchHX6/kzsstutf8/MbsToUtf8.h"
#include "support/RaisedError.h"

namespace kzswitchhx6 {
namespace {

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

}  // namespace
}  // namespace kzswitchhx6
