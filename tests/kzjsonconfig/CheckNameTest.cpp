/*
 * Checks the name rules of checkName and checkNameWithMaxLength, which report into a status. A
 * broken rule sets a code and a JSON list of details, and only the first broken rule is reported.
 * The table walks each rule and their precedence, one test sweeps every byte value between two
 * letters, and the last shows that a status already holding an error is left alone.
 */
#include "kzjsonconfig/CheckName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/OwnedStatus.h"
#include "support/RaisedError.h"

namespace {

// The JSON text of one usage entry as it appears in a status's details. The value is always
// written as a string, and type names its real type.
std::string usage(const char* name, const std::string& value, const char* type = "string") {
    return std::string(R"({"type":"usage","usage":")") + name + R"(","value":")" + value +
           R"(","value_type":")" + type + R"("})";
}

struct NameCase {
    const char* label;
    const char* name;
    bool allowSpaces;
    uint32_t code;
    std::string orderedData;  // empty: not checked
};

// With spaces not allowed, "a b" reports position 1 and the whitespace comment. In "a b.c", the
// dot at position 3 is reported instead, without that comment, so other invalid characters win
// over a space. In "_a/", the invalid character wins over the leading underscore. Names of 254
// bytes pass, and names of 255 fail with the maximum 254 in the details.
TEST(CheckNameTest, TheFirstBrokenRuleDecides) {
    const std::string longest(254, 'n');
    const std::string tooLong(255, 'n');
    const NameCase cases[] = {
        {"null", nullptr, true, 0xBFFA9053u, "[]"},
        {"empty", "", true, 0xBFFA9085u, "[]"},
        {"space not allowed", "a b", false, 0xBFFA9061u,
         "[" + usage("kUsageTypePositionOfInvalidCharacter", "1", "uint64_t") + "," +
             usage("kUsageTypeInvalidString", "a b") + "," +
             kztest::commentEntry("whitespace is not allowed.") + "]"},
        {"leading space", " a", true, 0xBFFA9060u,
         "[" + usage("kUsageTypeInvalidString", " a") + "]"},
        {"trailing space", "a ", true, 0xBFFA905Fu,
         "[" + usage("kUsageTypeInvalidString", "a ") + "]"},
        {"inner space allowed", "a b", true, 0, ""},
        {"leading underscore", "_a", true, 0xBFFA905Eu,
         "[" + usage("kUsageTypeInvalidString", "_a") + "]"},
        {"punctuation before the space", "a b.c", false, 0xBFFA9061u,
         "[" + usage("kUsageTypePositionOfInvalidCharacter", "3", "uint64_t") + "," +
             usage("kUsageTypeInvalidString", "a b.c") + "]"},
        {"control character", "ab\tc", true, 0xBFFA9061u, ""},
        {"delete", "ab\x7F", true, 0xBFFA9061u, ""},
        {"invalid before leading underscore", "_a/", true, 0xBFFA9061u, ""},
        {"longest", longest.c_str(), false, 0, ""},
        {"too long", tooLong.c_str(), false, 0xBFFA9172u,
         "[" + usage("kUsageTypeMaxLength", "254", "uint64_t") + "]"},
        {"letters, hyphen, underscore, digits", "Ger\xC3\xA4t-_9", false, 0, ""},
    };
    // Each case starts from a fresh status.
    for (const NameCase& test : cases) {
        SCOPED_TRACE(test.label);
        kztest::OwnedStatus status;
        kzcheckname::checkName(test.name, test.allowSpaces, status);
        EXPECT_EQ(static_cast<uint32_t>(status.code), test.code);
        // A passing name leaves no code and no details.
        if (test.code == 0) {
            EXPECT_EQ(status.json, nullptr);
            continue;
        }
        // The code and details are turned back into their error fields, so that the component, the
        // translator and the details can be compared.
        const kztest::RaisedError error = kztest::describe(status.code, status.json);
        EXPECT_EQ(error.component, "kzswitch_sae");
        EXPECT_EQ(error.translator, "pqlator_kzSwitch");
        if (!test.orderedData.empty()) {
            EXPECT_EQ(error.orderedData, test.orderedData);
        }
    }
}

// Every byte from 1 to 255 is placed between a and b, and 0 is left out because it would end the
// string. ASCII letters and digits, hyphen, underscore, the inner space and every byte from 0x80
// up pass, and every other byte fails.
TEST(CheckNameTest, EveryAsciiPunctuationButHyphenAndUnderscoreIsInvalid) {
    for (int byte = 1; byte < 0x100; ++byte) {
        const char name[] = {'a', static_cast<char>(byte), 'b', '\0'};
        kztest::OwnedStatus status;
        kzcheckname::checkName(name, true, status);
        const bool letterOrDigit = std::isalnum(byte) != 0 && byte < 0x80;
        const bool valid =
            letterOrDigit || byte == '-' || byte == '_' || byte == ' ' || byte >= 0x80;
        EXPECT_EQ(status.code == 0, valid) << "byte " << byte;
    }
}

// A status that already holds -7 keeps it through both calls, even though an empty name and "abcd"
// with a maximum of 3 both break rules. A fresh status shows that the second call alone gives the
// too-long code.
TEST(CheckNameTest, AnErrorAlreadyHeldIsKept) {
    kztest::OwnedStatus status(-7);
    kzcheckname::checkName("", false, status);
    EXPECT_EQ(status.code, -7);
    kzcheckname::checkNameWithMaxLength("abcd", false, 3, status);
    EXPECT_EQ(status.code, -7);

    kztest::OwnedStatus fresh;
    kzcheckname::checkNameWithMaxLength("abcd", false, 3, fresh);
    EXPECT_EQ(static_cast<uint32_t>(fresh.code), 0xBFFA9172u);
}

}  // namespace
