/*
 * Checks the name helpers behind aliases: caseless comparison with full case folding, the rules
 * that turn a taken name into a free numbered one, and the factory that picks the first free
 * numbered alias from a configuration. Tables of cases report the failing pair or alias.
 */
#include "kzjsonconfig/NameRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kzjsonconfig/CaselessText.h"
#include "kzjsonconfig/ConfigurationData.h"
#include "kzjsonconfig/ConfigurationFixture.h"
#include "kzjsonconfig/SimpleAliasFactory.h"
#include "support/RaisedError.h"

namespace {

using kzjsonconfig::ConfigurationData;

TEST(NameRulesTest, AliasesCompareWithFullCaseFolding) {
    const struct {
        const char* lhs;
        const char* rhs;
        bool equal;
    } cases[] = {
        {"Switch1", "SWITCH1", true},
        {"Stra\xC3\x9F" "e", "STRASSE", true},                  // sharp s folds to ss
        {"\xCE\xA3\xCE\x99\xCE\xA3", "\xCF\x83\xCE\xB9\xCF\x82", true},  // final sigma
        {"\xD0\x94\xD0\xB5\xD0\xB2", "\xD0\xB4\xD0\x95\xD0\x92", true},  // Cyrillic
        {"Ger\xC3\xA4t", "GER\xC3\x84T", true},
        {"Ger\xC3\xA4t", "Gerat", false},
        {"Switch1", "Switch1 ", false},
        {"\xFF" "a", "\xFE" "a", false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(kzjsonconfig::equalsIgnoringCase(test.lhs, test.rhs), test.equal)
            << test.lhs << " / " << test.rhs;
    }
    EXPECT_TRUE(kzjsonconfig::containsCaseless("dev", {"x", "DEV"}));
    EXPECT_FALSE(kzjsonconfig::containsCaseless("dev", {}));
}

TEST(NameRulesTest, ANameIsMadeUniqueByCountingItsDigitsUp) {
    const std::vector<std::string> names = {"PXI1Slot2", "pxi1slot2_1", "Dev_3", "Dev_",
                                            "Dev_1", "box9", "Box10", "n019"};
    const struct {
        const char* alias;
        const char* candidate;
        const char* unique;
    } cases[] = {
        {"PXI1Slot2", "PXI1Slot2_1", "PXI1Slot2_2"},
        {"Dev_3", "Dev_3", "Dev_4"},
        {"Dev_", "Dev_", "Dev_2"},
        {"box9", "box9_1", "box9_1"},
        {"Free", "Free_1", "Free_1"},
        {"_7", "_7", "_7"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.alias);
        EXPECT_EQ(kzjsonconfig::suffixCandidate(test.alias), test.candidate);
        // A free candidate comes back unchanged (box9_1, Free_1, _7). A taken one counts its
        // trailing number up, ignoring case. Dev_ and Dev_1 are both taken, so Dev_ gives Dev_2,
        // and pxi1slot2_1 pushes PXI1Slot2_1 to PXI1Slot2_2.
        EXPECT_EQ(kzjsonconfig::makeUniqueName(names, test.candidate), test.unique);
    }
    // box10 is taken as Box10 ignoring case, so box9 goes on to box11; n019 keeps its digit width
    // and becomes n020.
    EXPECT_EQ(kzjsonconfig::makeUniqueName(names, "box9"), "box11");
    EXPECT_EQ(kzjsonconfig::makeUniqueName(names, "n019"), "n020");
}

TEST(NameRulesTest, TheNextNumberedAliasIsTheFirstFreeIgnoringCase) {
    ConfigurationData data;
    kztest::addEntry(data, "a", R"({"alias":"Switch1"})", "{}");
    kztest::addEntry(data, "b", R"({"alias":"switch2"})", "{}");
    kztest::addEntry(data, "c", R"({"alias":"Switch4"})", "{}");
    kztest::addEntry(data, "d", "{}", "{}");
    kzjsonconfig::SimpleAliasFactory factory("Switch");
    // Numbers 1, 2 and 4 are stored in mixed case, so 3 is the first free one; entry d has no
    // alias and adds none.
    EXPECT_EQ(factory.createAlias(nullptr, data), "Switch3");
    EXPECT_EQ(factory.createNumberedAlias(ConfigurationData()), "Switch1");

    EXPECT_EQ(kzjsonconfig::collectStrings("alias", kzjsonconfig::kPersistentStorage, data),
              (std::vector<std::string>{"Switch1", "switch2", "Switch4"}));
    kztest::addEntry(data, "e", R"({"alias":7})", "{}");
    // An alias that is not a string makes numbering fail rather than being skipped.
    EXPECT_EQ(kztest::raisedBy([&] { factory.createNumberedAlias(data); }).code, -52004);
}

}  // namespace
