// The driver's DriverSetup options: the DriverSetup part of an option string, and the tags
// topology, resourcetype and language with the language code turned into a message language.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kzswitchHX6/SwitchDriverSetupParser.h"
#include "support/RaisedError.h"

namespace {

using kztest::raisedBy;
using kztest::stringUsageEntry;

// The status code that the cases below expect for a bad option: an unknown or repeated tag, a
// missing value or text that does not parse. The unsigned literal is cast so that it compares with
// the signed codes.
constexpr int32_t kBadOptionValue = static_cast<int32_t>(0xBFFA004Cu);
// The status code expected for a language value that names no known language, such as "eng" or
// "English".
constexpr int32_t kInvalidValue = static_cast<int32_t>(0xBFFA0010u);
// A topology holding a slash and spaces, which the parser keeps whole as one value.
const char kTopology[] = "6610/1-Wire Octal 16x1 Mux";

// A string without '=' is taken whole as DriverSetup text. One with options but no DriverSetup
// part gives an empty string, as do empty and null input.
TEST(ExtractDriverSetupText, GivesTheDriverSetupPartOrNothing) {
    struct Case {
        const char* optionString;
        const char* expected;
    };
    const Case cases[] = {
        {"Simulate=True,DriverSetup=Topology:6610/1-Wire Octal 16x1 Mux;Language:fr",
         "Topology:6610/1-Wire Octal 16x1 Mux;Language:fr"},
        {"topology:X", "topology:X"},
        {"Simulate=True", ""},
        {"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        // The option string labels a failing case; null is printed as "(null)" because streaming a
        // null char pointer is not allowed.
        EXPECT_EQ(c.expected, kzswitchhx6::extractDriverSetupText(c.optionString))
            << (c.optionString != nullptr ? c.optionString : "(null)");
    }
}

TEST(SwitchDriverSetupParser, ReadsTopologyAndLanguage) {
    struct Case {
        const char* text;
        std::string topology;
        int32_t language;
    };
    // Tags and language codes match in any case: fr and FR give 1, de 2, Ch 5, and no language tag
    // gives 0. A resourcetype value may hold commas and spaces and is not reported, and a trailing
    // semicolon is accepted.
    const Case cases[] = {
        {"Topology:6610/1-Wire Octal 16x1 Mux;Language:fr", kTopology, 1},
        {"LANGUAGE:FR", "", 1},
        {"language:Ch;topology:X", "X", 5},
        {"topology:X;resourcetype:PXI chassis 1, slot 2;", "X", 0},
        {"resourcetype:anything at all", "", 0},
        {" \t\r\nTopology:X;Language:de\n\t ", "X", 2},
        // Locale white space beyond the parser's own blanks is trimmed first.
        {"\v\ftopology:X\f\v", "X", 0},
        {"", "", 0},
        {nullptr, "", 0},
    };
    for (const Case& c : cases) {
        const std::string context = c.text != nullptr ? c.text : "(null)";
        // Catching the library's exception makes a refusal fail only this case, so the remaining
        // cases still run.
        try {
            const kzswitchhx6::SwitchDriverSetupParser options(c.text);
            EXPECT_EQ(c.topology, options.topology()) << context;
            EXPECT_EQ(c.language, options.language()) << context;
        } catch (const kzerr::Exception& error) {
            ADD_FAILURE() << context << ": " << error.what();
        }
    }
}

// Chains both steps: the DriverSetup part cut from a full option string parses to the same
// topology and language as the bare text.
TEST(SwitchDriverSetupParser, TheOptionStringsDriverSetupPartParses) {
    const kzswitchhx6::SwitchDriverSetupParser options(
        kzswitchhx6::extractDriverSetupText(
            "Simulate=True,DriverSetup=Topology:6610/1-Wire Octal 16x1 Mux;Language:fr")
            .c_str());
    EXPECT_EQ(kTopology, options.topology());
    EXPECT_EQ(1, options.language());
}

TEST(SwitchDriverSetupParser, RefusesBadTextsAndLanguageCodes) {
    struct Case {
        const char* text;
        int32_t code;
        const char* errorConstant;
        std::string orderedData;
    };
    const char* bad = "ivierrors::ERR_BAD_OPTION_VALUE";
    // An unknown language gives the invalid-value code with the rejected value as data. An unknown
    // tag or a repeated one, even in another case, gives the bad-option code naming that tag. A
    // tag without a colon, or text still holding '=', gives it with an elaboration only. An empty
    // or blank value carries no data.
    const Case cases[] = {
        {"language:eng", kInvalidValue, "seas_constants::ERR_INVALID_VALUE",
         "[" + stringUsageEntry("kUsageTypeInvalidString", "eng") + "]"},
        {"Topology:X;Language:English", kInvalidValue, "seas_constants::ERR_INVALID_VALUE",
         "[" + stringUsageEntry("kUsageTypeInvalidString", "English") + "]"},
        {"language:", kBadOptionValue, bad, "[]"},  // an empty value is a missing one
        {"topology:X;language: ;", kBadOptionValue, bad, "[]"},
        {"topology:X;speed:fast", kBadOptionValue, bad,
         "[" + stringUsageEntry("kSidlInvalidTag", "speed") + "]"},
        {"Topology:X;TOPOLOGY:Y", kBadOptionValue, bad,
         "[" + stringUsageEntry("kSidlRepeatedTag", "TOPOLOGY") + "]"},
        {"topology", kBadOptionValue, bad,
         R"([{"type":"elaboration","usage":"kSidlSetupNotParsed"}])"},
        {"Simulate=True,DriverSetup=Topology:X", kBadOptionValue, bad,
         R"([{"type":"elaboration","usage":"kSidlSetupContainsEqual"}])"},
    };
    for (const Case& c : cases) {
        // raisedBy runs the constructor and returns the error it raised, split into the fields
        // checked below.
        const kztest::RaisedError error =
            raisedBy([&] { kzswitchhx6::SwitchDriverSetupParser options(c.text); });
        EXPECT_EQ(c.code, error.code) << c.text;
        EXPECT_EQ(c.errorConstant, error.errorConstant) << c.text;
        // Every refusal names the same component and translator, whichever case raised it.
        EXPECT_EQ("kzswitchHX6", error.component) << c.text;
        EXPECT_EQ("pqlator_kzSwitch", error.translator) << c.text;
        EXPECT_EQ(c.orderedData, error.orderedData) << c.text;
    }
}

}  // namespace
