/*
 * Tests RelayIndexMap, which pairs relay names with hardware ids by position, looks up names
 * exactly and coerces user spellings caselessly with kUnknownRelayNameCode. A null or empty name
 * is refused as a null pointer with no ordered entries. An unknown exact name gets the name map's
 * not-found error. Lists of different lengths throw std::invalid_argument.
 */
#include "sass/structures/RelayIndexMap.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "sass/utility/ErrorCodes.h"
#include "support/RaisedError.h"

namespace sass {
namespace {

class RelayIndexMapTest : public testing::Test {
protected:
    // Ids need not match indices: kb2 sits at index 2 with id 64.
    const RelayIndexMap map_{{"K0", "K1", "kb2"}, {0, 1, 64}};
};

TEST_F(RelayIndexMapTest, RelaysKeepFileOrderAndHardwareIds) {
    ASSERT_EQ(map_.size(), 3u);
    const std::vector<uint16_t> ids{0, 1, 64};
    for (size_t index = 0; index < map_.size(); ++index) {
        EXPECT_EQ(map_.indexOf(map_.nameOf(index).c_str()), index);
        EXPECT_EQ(map_.hardwareIdOf(index), ids[index]);
    }
}

TEST_F(RelayIndexMapTest, UserNamesAreCoercedWithTheRelayCode) {
    EXPECT_EQ(map_.nameRange().coerce("KB2"), "kb2");
    EXPECT_EQ(map_.nameRange().errorCode(), kUnknownRelayNameCode);
    const kztest::RaisedError error = kztest::raisedBy([&] { map_.nameRange().coerce("k9"); });
    EXPECT_EQ(error.code, kUnknownRelayNameCode);
}

TEST_F(RelayIndexMapTest, MissingNameIsANullPointerWithoutEntries) {
    // Null and empty both give ERR_NULL_POINTER with no entries, whereas NameIndexMap reports them
    // as separate errors.
    for (const char* name : {static_cast<const char*>(nullptr), ""}) {
        const kztest::RaisedError error = kztest::raisedBy([&] { map_.indexOf(name); });
        EXPECT_EQ(error.code, seas_constants::ERR_NULL_POINTER);
        EXPECT_EQ(error.errorConstant, "seas_constants::ERR_NULL_POINTER");
        EXPECT_EQ(error.translator, "pqlator_kzSwitch");
        EXPECT_EQ(error.orderedData, "[]");
    }
}

TEST_F(RelayIndexMapTest, UnknownExactNameIsRefusedByTheNameMap) {
    // "k0" exists only as "K0", and indexOf does no case folding.
    const kztest::RaisedError error = kztest::raisedBy([&] { map_.indexOf("k0"); });
    EXPECT_EQ(error.code, errorIndexMapKeyDoesNotExist);
}

TEST(RelayIndexMapBuildTest, NamesDifferingOnlyInCaseFail) {
    const kztest::RaisedError error = kztest::raisedBy([] {
        RelayIndexMap map({"K0", "k0"}, {0, 1});
    });
    // A case-only difference collides, and the message quotes the first spelling, "K0".
    EXPECT_EQ(error.code, errorIndexMapKeyAlreadyExists);
    EXPECT_EQ(error.orderedData,
              "[" + kztest::commentEntry("Name: 'K0' already exists in map") + "]");
}

// hardwareIdOf reads the ids without a check, so the lengths are checked in every build.
TEST(RelayIndexMapBuildTest, AHardwareIdForEveryNameIsRequired) {
    EXPECT_THROW(RelayIndexMap({"K0", "K1"}, {0}), std::invalid_argument);
    EXPECT_THROW(RelayIndexMap({"K0"}, {0, 1}), std::invalid_argument);
}

}  // namespace
}  // namespace sass
