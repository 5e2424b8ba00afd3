// Relay lists typed by users, parsed into relay indices and relay actions.
#include "sass/inputProcessor/RelayAPIInputProcessor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sass/utility/ErrorCodes.h"
#include "support/RaisedError.h"

namespace sass {
namespace {

using kztest::raisedBy;

// Relay-name files spell names exactly; users may not.
class RelayListTest : public testing::Test {
protected:
    // Parsed results are positions in the name list, not the numbers paired with the names. "KA3"
    // gives 2 and "kj12" gives 3, not 66 and 108.
    const RelayIndexMap relays_{{"k0", "K1", "KA3", "kj12"}, {0, 1, 66, 108}};
    // input_ keeps a pointer to relays_, which is declared first and so built first.
    const RelayAPIInputProcessor input_{&relays_};
};

struct AcceptedList {
    const char* list;
    std::vector<uint64_t> indices;
};

class AcceptedRelayListTest : public RelayListTest,
                              public testing::WithParamInterface<AcceptedList> {};

TEST_P(AcceptedRelayListTest, GivesTheIndicesInListOrder) {
    EXPECT_EQ(input_.parseRelayList(GetParam().list), GetParam().indices);
}

// Names match ignoring case and outer white space. Repeats are kept, and the result follows list
// order, not index order.
INSTANTIATE_TEST_SUITE_P(Lists, AcceptedRelayListTest,
                         testing::Values(AcceptedList{"k0", {0}}, AcceptedList{" k0 , K1", {0, 1}},
                                         AcceptedList{"KJ12,ka3,K0", {3, 2, 0}},
                                         AcceptedList{"k0,k0", {0, 0}},
                                         AcceptedList{"\tk1\n", {1}}));

// An empty orderedData checks only the code and constant, for refusals whose details list every
// relay.
struct RefusedList {
    const char* list;
    int32_t code;
    std::string errorConstant;
    std::string orderedData;
};

class RefusedRelayListTest : public RelayListTest,
                             public testing::WithParamInterface<RefusedList> {};

TEST_P(RefusedRelayListTest, FailsWithTheCodeAndDetails) {
    const auto error = raisedBy([&] { input_.parseRelayList(GetParam().list); });
    EXPECT_EQ(error.code, GetParam().code);
    EXPECT_EQ(error.errorConstant, GetParam().errorConstant);
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    if (!GetParam().orderedData.empty()) {
        EXPECT_EQ(error.orderedData, GetParam().orderedData);
    }
}

const std::string kEmptyString = R"([{"type":"elaboration","usage":"kAuxTermEmptyString"}])";
const std::string kExtraCommas = "[" + kztest::commentEntry("Extra commas found in input") +
                                 R"(,{"type":"elaboration","usage":"sass_kAuxTermExtraCommas"}])";

// Null and blank lists share the empty-string elaboration but differ in code. Empty items are
// refused under the unknown-name code with the extra-commas details.
INSTANTIATE_TEST_SUITE_P(
    Lists, RefusedRelayListTest,
    testing::Values(RefusedList{nullptr, seas_constants::ERR_NULL_POINTER,
                                "seas_constants::ERR_NULL_POINTER", kEmptyString},
                    RefusedList{"", seas_constants::ERR_INVALID_VALUE,
                                "seas_constants::ERR_INVALID_VALUE", kEmptyString},
                    RefusedList{" \t ", seas_constants::ERR_INVALID_VALUE,
                                "seas_constants::ERR_INVALID_VALUE", kEmptyString},
                    RefusedList{"k0,", kUnknownRelayNameCode, "errorCode", kExtraCommas},
                    RefusedList{"k0,,k1", kUnknownRelayNameCode, "errorCode", kExtraCommas},
                    RefusedList{",k0", kUnknownRelayNameCode, "errorCode", kExtraCommas},
                    // A semicolon separates nothing: the whole text is one unknown name.
                    RefusedList{"k0;k1", kUnknownRelayNameCode, "errorCode", ""},
                    RefusedList{"k2", kUnknownRelayNameCode, "errorCode", ""}));

// The refusal names the requested "kx" and then lists the possible values, among them "kj12".
TEST_F(RelayListTest, AnUnknownNameListsTheRelays) {
    const auto error = raisedBy([&] { input_.parseRelayList("k0, kx"); });
    EXPECT_EQ(error.code, kUnknownRelayNameCode);
    EXPECT_NE(error.orderedData.find(kztest::stringUsageEntry("kUsageTypeRequestedValue", "kx")),
              std::string::npos);
    EXPECT_NE(error.orderedData.find("\"kUsageTypePossibleValues\""), std::string::npos);
    EXPECT_NE(error.orderedData.find("kj12"), std::string::npos);
}

TEST_F(RelayListTest, OpenAndCloseMakeOneActionPerListedRelay) {
    // Each listed relay becomes one action at its list position, and a repeated name gives a
    // repeated action.
    EXPECT_EQ(input_.parseRelayActions("K0, ka3", kRelayActionOpen),
              (RelayActions{RelayAction::open(0), RelayAction::open(2)}));
    EXPECT_EQ(input_.parseRelayActions("k0,k0", kRelayActionClose),
              (RelayActions{RelayAction::close(0), RelayAction::close(0)}));
}

// 22 is neither open nor close. The action is checked before the list, so a null, a malformed and
// a valid list all get this same refusal. Its parameter name entry holds an empty string.
TEST_F(RelayListTest, AnActionOtherThanOpenOrCloseIsRefusedBeforeTheList) {
    const std::string expected =
        "[" + kztest::stringUsageEntry("kUsageTypeParameterName", "") +
        R"(,{"type":"elaboration","usage":"sass_kUsageTypeRelayAction"})"
        R"(,{"type":"usage","usage":"kUsageTypeInvalidValue","value":22,"value_type":"int32_t"}])";
    for (const char* list : {static_cast<const char*>(nullptr), "k0,", "k0"}) {
        const auto error = raisedBy([&] { input_.parseRelayActions(list, 22); });
        EXPECT_EQ(error.code, seas_constants::ERR_INVALID_VALUE);
        EXPECT_EQ(error.errorConstant, "seas_constants::ERR_INVALID_VALUE");
        EXPECT_EQ(error.orderedData, expected);
    }
}

TEST_F(RelayListTest, ActionsFailAsTheirListDoes) {
    // With a valid action, list refusals come through unchanged, with the same codes
    // parseRelayList gives.
    EXPECT_EQ(raisedBy([&] { input_.parseRelayActions(nullptr, kRelayActionClose); }).code,
              seas_constants::ERR_NULL_POINTER);
    EXPECT_EQ(raisedBy([&] { input_.parseRelayActions("k0,", kRelayActionOpen); }).code,
              kUnknownRelayNameCode);
}

}  // namespace
}  // namespace sass
