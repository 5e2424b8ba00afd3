/*
 * Checks SimpleRenamer over four entries. A rename that collides, ignoring case, with another
 * entry's alias can move that alias to its first free numbered variant and return the moved entry.
 * Without the move, it fails and changes nothing. The fixture reads every alias back in token
 * order, so each test compares the whole state in one string.
 */
#include "kzjsonconfig/SimpleRenamer.h"

#include <gtest/gtest.h>

#include <string>

#include "kzjsonconfig/ConfigurationData.h"
#include "kzjsonconfig/ConfigurationFixture.h"
#include "support/RaisedError.h"

namespace {

using kzjsonconfig::ConfigurationData;
using kzjsonconfig::kPersistentStorage;
using kzjsonconfig::SimpleRenamer;

class RenamerTest : public ::testing::Test {
protected:
    RenamerTest() {
        kztest::addEntry(data, "A", R"({"alias":"Mine","n":1})", "{}");
        kztest::addEntry(data, "B", R"({"alias":"PXI1Slot2"})", "{}");
        kztest::addEntry(data, "C", R"({"alias":"Dev_3"})", "{}");
        kztest::addEntry(data, "D", R"({"alias":"pxi1slot2_1"})", "{}");
    }
    std::string alias(const char* token) {
        return data.getDeviceEntry(token)->getString("alias", kPersistentStorage);
    }
    std::string aliases() {
        return alias("A") + " " + alias("B") + " " + alias("C") + " " + alias("D");
    }

    ConfigurationData data;
    SimpleRenamer renamer{&data};
};

TEST_F(RenamerTest, MovingTheOtherAliasGivesItTheFirstFreeVariant) {
    // pxi1SLOT2 collides with B's PXI1Slot2. PXI1Slot2_1 is taken by D ignoring case, so B becomes
    // PXI1Slot2_2 and rename returns B's entry.
    EXPECT_EQ(renamer.rename("A", "pxi1SLOT2", true), data.getDeviceEntry("B"));
    EXPECT_EQ(aliases(), "pxi1SLOT2 PXI1Slot2_2 Dev_3 pxi1slot2_1");

    // Dev_3 belongs to C. Its counted variant Dev_4 is free, so C moves there and D takes Dev_3.
    EXPECT_EQ(renamer.rename("D", "Dev_3", true), data.getDeviceEntry("C"));
    EXPECT_EQ(aliases(), "pxi1SLOT2 PXI1Slot2_2 Dev_4 Dev_3");
    // The alias is replaced in place: the other members keep their place.
    EXPECT_EQ(kztest::compact(data.getDeviceEntry("A")->get(kPersistentStorage)),
              R"({"alias":"pxi1SLOT2","n":1})");
}

TEST_F(RenamerTest, ACollisionWithoutTheMoveChangesNothing) {
    const kztest::RaisedError error =
        kztest::raisedBy([&] { renamer.rename("A", "dev_3", false); });
    EXPECT_EQ(error.code, -1074097798);
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    EXPECT_EQ(error.orderedData,
              "[" + kztest::stringUsageEntry("kUsageTypeDuplicateAlias", "dev_3") + "]");
    EXPECT_EQ(aliases(), "Mine PXI1Slot2 Dev_3 pxi1slot2_1");
}

TEST_F(RenamerTest, RenamingToOnesOwnAliasChangesOnlyTheCase) {
    // One's own alias in another case is no collision, so nothing moves and null is returned.
    EXPECT_EQ(renamer.rename("B", "pxi1slot2", false), nullptr);
    EXPECT_EQ(renamer.rename("A", "Fresh", false), nullptr);
    EXPECT_EQ(aliases(), "Fresh pxi1slot2 Dev_3 pxi1slot2_1");
}

TEST_F(RenamerTest, InvalidNamesTokensAndEntriesFail) {
    const struct {
        const char* label;
        const char* token;
        const char* alias;
        int32_t code;
    } cases[] = {
        {"space", "A", "a b", -1074098079},
        {"null", "A", nullptr, -1074098093},
        {"leading underscore", "A", "_x", -1074098082},
        {"unknown token", "Z", "Fine", -1074097793},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label);
        EXPECT_EQ(kztest::raisedBy([&] { renamer.rename(test.token, test.alias, true); }).code,
                  test.code);
    }
    EXPECT_EQ(aliases(), "Mine PXI1Slot2 Dev_3 pxi1slot2_1");

    kztest::addEntry(data, "E", "{}", "{}");
    // Once entry E has no alias, a rename fails with the same code whether it targets E or another
    // entry.
    EXPECT_EQ(kztest::raisedBy([&] { renamer.rename("A", "Other", true); }).code, -52006);
    EXPECT_EQ(kztest::raisedBy([&] { renamer.rename("E", "Other", true); }).code, -52006);
}

}  // namespace
