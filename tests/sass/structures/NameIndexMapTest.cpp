/*
 * Tests NameIndexMap, which numbers names in the order given and looks them up in both directions.
 * Its nameRange turns a user's spelling, compared without regard to case, into the stored name.
 * The exact lookup indexOf raises errors, which kztest::raisedBy captures as code, constant,
 * component, translator and ordered data, while findIndex returns null on a miss. Construction is
 * checked too: names that fold equal, empty names and a refusal code of 0 each fail.
 */
#include "sass/structures/NameIndexMap.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sass/utility/ErrorCodes.h"
#include "support/RaisedError.h"

namespace sass {
namespace {

using Names = std::vector<std::string>;

// Callers delete the result at once, so only whether the constructor throws matters.
NameIndexMap* newMap(const Names& names, int32_t code = kUnknownChannelNameCode) {
    return new NameIndexMap(names.begin(), names.end(), code);
}

class NameIndexMapTest : public testing::Test {
protected:
    const Names names_{"CH0", "CH1",
                       "Stra\xC3\x9F"
                       "e",
                       "row_A"};
    // Declared after names_ so it is built from an already initialised vector; members are
    // initialised in declaration order.
    const NameIndexMap map_{names_.begin(), names_.end(), kUnknownChannelNameCode};
};

TEST_F(NameIndexMapTest, IndicesFollowTheOrderOfTheNames) {
    ASSERT_EQ(map_.size(), names_.size());
    for (size_t index = 0; index < names_.size(); ++index) {
        EXPECT_EQ(map_.indexOf(names_[index].c_str()), index);
        ASSERT_NE(map_.findIndex(names_[index]), nullptr);
        EXPECT_EQ(*map_.findIndex(names_[index]), index);
        EXPECT_EQ(map_.nameOf(index), names_[index]);
    }
}

TEST_F(NameIndexMapTest, UserSpellingsResolveThroughTheNameRange) {
    const struct {
        const char* typed;
        const char* stored;
        size_t index;
    } cases[] = {
        {"ch1", "CH1", 1},
        {"Ch0", "CH0", 0},
        {"STRASSE",
         "Stra\xC3\x9F"
         "e",
         2},
        {"ROW_a", "row_A", 3},
    };
    for (const auto& c : cases) {
        // coerce ignores case, including for the non-ASCII name typed in capitals, and returns the
        // stored spelling, which indexOf then finds exactly.
        const std::string stored = map_.nameRange.coerce(c.typed);
        EXPECT_EQ(stored, c.stored) << c.typed;
        EXPECT_EQ(map_.indexOf(stored.c_str()), c.index) << c.typed;
    }
}

TEST_F(NameIndexMapTest, LookupsAreExact) {
    // Lower case, a trailing space, empty and unknown names all miss, because findIndex neither
    // folds case nor trims.
    for (const char* other : {"ch1", "CH1 ", "", "CH2"}) {
        EXPECT_EQ(map_.findIndex(other), nullptr) << other;
    }
    // indexOf raises where findIndex would return null; the error carries this component and
    // translator.
    const kztest::RaisedError error = kztest::raisedBy([&] { map_.indexOf("ch1"); });
    EXPECT_EQ(error.code, errorIndexMapKeyDoesNotExist);
    EXPECT_EQ(error.errorConstant, "sass::errorIndexMapKeyDoesNotExist");
    EXPECT_EQ(error.component, "kzhx6");
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    EXPECT_EQ(error.orderedData,
              "[" + kztest::commentEntry("Name: 'ch1' does not have a matching index") + "]");
}

TEST_F(NameIndexMapTest, UnknownUserNameIsRefusedWithTheMapsCode) {
    const kztest::RaisedError error = kztest::raisedBy([&] { map_.nameRange.coerce("ch9"); });
    // The refusal uses the code the map was built with, and errorConstant is the generic
    // "errorCode" rather than a named constant.
    EXPECT_EQ(error.code, kUnknownChannelNameCode);
    EXPECT_EQ(error.errorConstant, "errorCode");
    // Possible values are listed in caseless order; UTF-8 is written as it is.
    EXPECT_EQ(error.orderedData, "[" + kztest::stringUsageEntry("kUsageTypeRequestedValue", "ch9") +
                                     R"(,{"type":"usage","usage":"kUsageTypePossibleValues",)"
                                     R"("value":["CH0","CH1","row_A","Stra)"
                                     "\xC3\x9F"
                                     R"(e"],"value_type":"string"}])");
}

TEST_F(NameIndexMapTest, BadNamesAndIndicesAreRefused) {
    const struct {
        const char* name;
        std::function<void()> call;
        int32_t code;
        const char* constant;
        const char* comment;
    } cases[] = {
        {"NullName", [&] { map_.indexOf(nullptr); }, errorNullPointer, "errorNullPointer",
         "Variable name: name"},
        {"EmptyName", [&] { map_.indexOf(""); }, errorEmptyString, "errorEmptyString",
         "Variable name: name"},
        {"IndexAtSize", [&] { map_.nameOf(4); }, errorIndexMapKeyDoesNotExist,
         "sass::errorIndexMapKeyDoesNotExist", "Index: '4' does not have a matching name"},
        {"NoChannelIndex", [&] { map_.nameOf(static_cast<size_t>(-1)); },
         errorIndexMapKeyDoesNotExist, "sass::errorIndexMapKeyDoesNotExist",
         "Index: '18446744073709551615' does not have a matching name"},
    };
    for (const auto& c : cases) {
        const kztest::RaisedError error = kztest::raisedBy(c.call);
        EXPECT_EQ(error.code, c.code) << c.name;
        EXPECT_EQ(error.errorConstant, c.constant) << c.name;
        EXPECT_EQ(error.orderedData, "[" + kztest::commentEntry(c.comment) + "]") << c.name;
    }
}

TEST(NameIndexMapBuildTest, RepeatedOrEmptyNamesFailTheConstruction) {
    const struct {
        const char* name;
        Names names;
        int32_t code;
        // Names differing only in case, or folding equal, collide, and the message quotes the
        // first spelling seen rather than the later one.
        const char* comment;
    } cases[] = {
        {"SameNameTwice",
         {"a", "b", "a"},
         errorIndexMapKeyAlreadyExists,
         "Name: 'a' already exists in map"},
        {"DiffersOnlyInCaseNamesTheFirst",
         {"a", "b", "A"},
         errorIndexMapKeyAlreadyExists,
         "Name: 'a' already exists in map"},
        {"FoldsEqual",
         {"Stra\xC3\x9F"
          "e",
          "STRASSE"},
         errorIndexMapKeyAlreadyExists,
         "Name: 'Stra\xC3\x9F"
         "e' already exists in map"},
        {"EmptyName", {"a", ""}, errorEmptyString, "Variable name: name"},
    };
    for (const auto& c : cases) {
        // The delete frees the map should construction succeed, so a missing error leaks nothing.
        const kztest::RaisedError error = kztest::raisedBy([&] { delete newMap(c.names); });
        EXPECT_EQ(error.code, c.code) << c.name;
        EXPECT_EQ(error.orderedData, "[" + kztest::commentEntry(c.comment) + "]") << c.name;
    }
}

TEST(NameIndexMapBuildTest, EmptyListGivesAnEmptyMap) {
    const Names none;
    // An empty list is allowed, and the empty range still carries the code it was given.
    const NameIndexMap map(none.begin(), none.end(), kUnknownRelayNameCode);
    EXPECT_EQ(map.size(), 0u);
    EXPECT_EQ(map.nameRange.errorCode(), kUnknownRelayNameCode);
    EXPECT_TRUE(map.nameRange.allowedValues().empty());
}

// Checked in every build: a refusal with code 0 would pass for success.
TEST(NameIndexMapBuildTest, RefusalCodeZeroIsRefusedAtConstruction) {
    const Names names{"a"};
    // Unlike the other construction failures, this is a std::invalid_argument and not a raised
    // error.
    EXPECT_THROW(delete newMap(names, 0), std::invalid_argument);
}

}  // namespace
}  // namespace sass
