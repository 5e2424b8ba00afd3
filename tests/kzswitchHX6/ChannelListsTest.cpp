#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ivi/EngineFixture.h"
#include "kzswitchHX6/channels/ChannelLists.h"
#include "miivi/iviwrapper/IviWrapper.h"
#include "support/RaisedError.h"

namespace kzswitchhx6 {
namespace {

constexpr int32_t kInvalidValue = static_cast<int32_t>(0xBFFA0010u);
constexpr int32_t kInvalidConnectionList = static_cast<int32_t>(0xBFFA4024u);

// Physical channels A to D with the virtual names a to d.
class ChannelListsTest : public ivitest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(VI_SUCCESS, Ivi_BuildChannelTable(vi, "A,B,C,D", VI_FALSE, VI_NULL));
        for (const char* name : {"a", "b", "c", "d"}) {
            const std::string physical(1, static_cast<char>(name[0] - 'a' + 'A'));
            ASSERT_EQ(VI_SUCCESS, ivistandin_setVirtualChannelName(vi, name, physical.c_str()));
        }
        ivistandin_clearCalls();
        ivi = miivi::IviWrapper(vi);
    }

    // The names handed to the engine's coercion, in order.
    static std::vector<std::string> coerced() {
        std::vector<std::string> names;
        for (const auto& call : ivistandin::callsOf("Ivi_CoerceChannelName")) {
            names.push_back(call.channel.value_or("(null)"));
        }
        return names;
    }

    ViStatus engineCodeForEmptyName() {
        ViConstString ignored = nullptr;
        return Ivi_CoerceChannelName(vi, "", &ignored);
    }

    miivi::IviWrapper ivi;
};

TEST_F(ChannelListsTest, SingleNamesAreTrimmedAndResolved) {
    EXPECT_EQ(resolveChannelName(ivi, "  a "), "A");
    EXPECT_EQ(coerced(), std::vector<std::string>{"a"});
    ivistandin_clearCalls();
    EXPECT_EQ(resolveChannelName(ivi, nullptr), "");
    EXPECT_EQ(userChannelName(ivi, nullptr), "");
    EXPECT_EQ(ivistandin_callCount(), 0);

    EXPECT_EQ(joinPath(ivi, "a", "B"), "A->B");
    EXPECT_EQ(userChannelName(ivi, " B\t"), "b");
}

TEST_F(ChannelListsTest, PathListsKeepTheirItemsBracketsAndOrder) {
    EXPECT_EQ(normalizePathList(ivi, "[a->b],c->d"), "[A->B],C->D");
    EXPECT_EQ(normalizePathList(ivi, " a -> B ,[C]"), "A->B,[C]");
    EXPECT_EQ(normalizePathListToUserNames(ivi, "[A->B],C->D"), "[a->b],c->d");
    ivistandin_clearCalls();
    EXPECT_EQ(normalizePathList(ivi, nullptr), "");
    EXPECT_EQ(normalizePathListToUserNames(ivi, nullptr), "");
    EXPECT_EQ(ivistandin_callCount(), 0);
}

TEST_F(ChannelListsTest, AnEmptyNameEndsTheListWithTheEnginesError) {
    const ViStatus expected = engineCodeForEmptyName();
    ASSERT_LT(expected, 0);
    struct Case {
        const char* list;
        std::vector<std::string> coerced;
    };
    const Case cases[] = {
        {"a->b,,c->d", {"a", "b", ""}},
        {"", {""}},
        {"a->->b", {"a", ""}},
        {"a,", {"a", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        ivistandin_clearCalls();
        EXPECT_EQ(kztest::raisedBy([&] { normalizePathList(ivi, c.list); }).code, expected);
        EXPECT_EQ(coerced(), c.coerced);
    }
}

TEST_F(ChannelListsTest, BracketsCountOnlyAsFirstAndLastCharacterOfAnItem) {
    const kztest::RaisedError open = kztest::raisedBy([&] { normalizePathList(ivi, "c,[a->b"); });
    EXPECT_EQ(open.code, kInvalidConnectionList);
    EXPECT_EQ(open.errorConstant, "seas_constants::ERR_INVALID_CONNECTION_LIST");
    EXPECT_EQ(open.component, "kzswitchHX6");
    EXPECT_EQ(open.orderedData,
              "[" + kztest::stringUsageEntry("kUsageTypeInvalidInput", "[a->b") + "]");

    // Not bracketed: the bracket stays part of a name, which the engine does not know.
    for (const char* list : {"a->b]", " [a->b]"}) {
        SCOPED_TRACE(list);
        ivistandin_clearCalls();
        EXPECT_LT(kztest::raisedBy([&] { normalizePathList(ivi, list); }).code, 0);
        const std::vector<std::string> names = coerced();
        ASSERT_FALSE(names.empty());
        EXPECT_NE(names.back().find_first_of("[]"), std::string::npos) << names.back();
    }
    EXPECT_EQ(coerced(), std::vector<std::string>{"[a"});
}

// Only a name that the engine plainly coerced to itself is answered without the engine; a
// virtual name is asked for every time, so pointing it elsewhere takes effect at once.
TEST_F(ChannelListsTest, RememberedNamesAreOnlyThoseTheEngineKeptAsTheyAre) {
    PhysicalChannelNames names;
    EXPECT_EQ(names.joinPath(ivi, " A", "b"), "A->B");
    EXPECT_EQ(coerced(), (std::vector<std::string>{"b", "A"}));
    ivistandin_clearCalls();
    EXPECT_EQ(names.joinPath(ivi, "A\t", "b"), "A->B");
    EXPECT_EQ(coerced(), std::vector<std::string>{"b"});

    ASSERT_EQ(VI_SUCCESS, ivistandin_setVirtualChannelName(vi, "b", "C"));
    EXPECT_EQ(names.joinPath(ivi, "A", "b"), "A->C");
    ASSERT_EQ(VI_SUCCESS, ivistandin_setVirtualChannelName(vi, "b", nullptr));
    EXPECT_EQ(kztest::raisedBy([&] { names.resolve(ivi, "b"); }).code,
              IVISTANDIN_ERROR_UNKNOWN_CHANNEL);

    // A warning is the engine's to record on every call.
    constexpr ViStatus kWarning = 0x3FFA0001;
    ASSERT_EQ(VI_SUCCESS, ivistandin_failNext("Ivi_CoerceChannelName", 2, kWarning));
    ivistandin_clearCalls();
    for (int call = 0; call < 4; ++call) {
        EXPECT_EQ(names.resolve(ivi, "D"), "D");
    }
    EXPECT_EQ(coerced(), (std::vector<std::string>{"D", "D", "D"}));
    EXPECT_EQ(ivistandin::callsOf("Ivi_SetErrorInfo").size(), 2u);

    ivistandin_clearCalls();
    EXPECT_EQ(names.resolve(ivi, nullptr), "");
    EXPECT_EQ(ivistandin_callCount(), 0);
}

// Switching one pair of physical names on and off again asks the engine nothing; another
// pair, a spelling that trims differently or a pair with a virtual name is still looked up, so
// a virtual name pointed elsewhere takes effect at once.
TEST_F(ChannelListsTest, APairOfRememberedNamesJoinsAgainWithoutTheEngine) {
    PhysicalChannelNames names;
    EXPECT_EQ(names.joinPath(ivi, "A", "D"), "A->D");
    ivistandin_clearCalls();
    EXPECT_EQ(names.joinPath(ivi, "A", "D"), "A->D");
    EXPECT_EQ(names.joinPath(ivi, "D", "A"), "D->A");
    EXPECT_EQ(names.joinPath(ivi, " D", "A"), "D->A");
    EXPECT_EQ(names.joinPath(ivi, "A", "D"), "A->D");
    EXPECT_EQ(ivistandin_callCount(), 0);

    EXPECT_EQ(names.joinPath(ivi, "A", "b"), "A->B");
    ASSERT_EQ(VI_SUCCESS, ivistandin_setVirtualChannelName(vi, "b", "C"));
    ivistandin_clearCalls();
    EXPECT_EQ(names.joinPath(ivi, "A", "b"), "A->C");
    EXPECT_EQ(coerced(), std::vector<std::string>{"b"});

    // A pair with a missing name is never taken for the remembered one.
    EXPECT_EQ(names.joinPath(ivi, "A", "D"), "A->D");
    EXPECT_EQ(names.joinPath(ivi, "A", nullptr), "A->");
}

// Pairs that take turns with one side staying (a multiplexer's common, a matrix row) look up
// only the name that changed, and a name the engine refuses leaves the last pair's path as it
// was, so the next call cannot take a half-written path for it.
TEST_F(ChannelListsTest, EachSideOfTheLastPairIsReusedOnItsOwn) {
    PhysicalChannelNames names;
    EXPECT_EQ(names.joinPath(ivi, "A", "D"), "A->D");
    EXPECT_EQ(names.joinPath(ivi, "B", "D"), "B->D");
    EXPECT_EQ(names.joinPath(ivi, "C", "D"), "C->D");
    EXPECT_EQ(coerced(), (std::vector<std::string>{"D", "A", "B", "C"}));

    ivistandin_clearCalls();
    struct Case {
        const char* channel1;
        const char* channel2;
        const char* path;
    };
    const Case cases[] = {
        {"A", "D", "A->D"}, {"A", "B", "A->B"},  {"C", "B", "C->B"},
        {"C", "A", "C->A"}, {" C", "A", "C->A"}, {"C", "A", "C->A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.channel1) + "->" + c.channel2);
        EXPECT_EQ(names.joinPath(ivi, c.channel1, c.channel2), c.path);
    }
    EXPECT_EQ(ivistandin_callCount(), 0);

    for (const auto& pair : {std::pair{"C", "X"}, std::pair{"X", "A"}}) {
        SCOPED_TRACE(std::string(pair.first) + "->" + pair.second);
        EXPECT_EQ(kztest::raisedBy([&] { names.joinPath(ivi, pair.first, pair.second); }).code,
                  IVISTANDIN_ERROR_UNKNOWN_CHANNEL);
        ivistandin_clearCalls();
        EXPECT_EQ(names.joinPath(ivi, "C", "A"), "C->A");
        EXPECT_EQ(ivistandin_callCount(), 0);
    }

    // A virtual name beside a remembered one is still asked for every time.
    EXPECT_EQ(names.joinPath(ivi, "C", "b"), "C->B");
    ASSERT_EQ(VI_SUCCESS, ivistandin_setVirtualChannelName(vi, "b", "A"));
    ivistandin_clearCalls();
    EXPECT_EQ(names.joinPath(ivi, "C", "b"), "C->A");
    EXPECT_EQ(coerced(), std::vector<std::string>{"b"});
}

TEST(RequireSingleRelayNameTest, RefusesNullAndListsOnly) {
    EXPECT_NO_THROW(requireSingleRelayName(""));
    EXPECT_NO_THROW(requireSingleRelayName(" K1 "));

    const kztest::RaisedError null = kztest::raisedBy([] { requireSingleRelayName(nullptr); });
    EXPECT_EQ(null.code, kInvalidValue);
    EXPECT_EQ(null.errorConstant, "seas_constants::ERR_INVALID_VALUE");
    EXPECT_EQ(null.orderedData, "[" + kztest::stringUsageEntry("kAuxTermEmptyString", "") + "]");

    const kztest::RaisedError list = kztest::raisedBy([] { requireSingleRelayName("K1,K2"); });
    EXPECT_EQ(list.code, kInvalidValue);
    EXPECT_EQ(list.orderedData,
              "[" + kztest::stringUsageEntry("kUsageTypeInvalidString", "K1,K2") + "]");
    EXPECT_EQ(list.component, "kzswitchHX6");
}

}  // namespace
}  // namespace kzswitchhx6
