// The channel table: coercion of physical and virtual names, names by index, user names.
#include <string>

#include "EngineFixture.h"

namespace {

using ivitest::EngineTest;

// Three physical channels, with "Input" as a virtual name for ch2. Spaces after the commas are
// accepted in the list.
class ChannelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(VI_SUCCESS, Ivi_BuildChannelTable(vi, "ch1, ch2,ch3", VI_FALSE, VI_NULL));
        ASSERT_EQ(VI_SUCCESS, ivistandin_setVirtualChannelName(vi, "Input", "ch2"));
    }
};

// Names match exactly: no change of case, no trimming, and no empty name. A null name is a pointer
// error rather than an unknown channel.
TEST_F(ChannelTest, CoercesPhysicalAndVirtualNamesExactly) {
    const struct {
        ViConstString name;
        ViStatus status;
        const char* coerced;
    } cases[] = {
        {"ch1", VI_SUCCESS, "ch1"},
        {"Input", VI_SUCCESS, "ch2"},
        {"", IVISTANDIN_ERROR_UNKNOWN_CHANNEL, nullptr},
        {"ch9", IVISTANDIN_ERROR_UNKNOWN_CHANNEL, nullptr},
        {"CH1", IVISTANDIN_ERROR_UNKNOWN_CHANNEL, nullptr},
        {" ch1", IVISTANDIN_ERROR_UNKNOWN_CHANNEL, nullptr},
        {nullptr, IVISTANDIN_ERROR_NULL_POINTER, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name != nullptr ? c.name : "NULL");
        ViConstString coerced = nullptr;
        EXPECT_EQ(c.status, Ivi_CoerceChannelName(vi, c.name, &coerced));
        if (c.coerced != nullptr) {
            EXPECT_STREQ(c.coerced, coerced);
        }
    }
}

// Indices start at 1, so with three channels both 0 and 4 are refused. The user name is the
// virtual name where one is set and otherwise the physical name, and it is looked up by physical
// name only.
TEST_F(ChannelTest, CountsChannelsFromOneAndNamesThemForTheUser) {
    ViConstString name = nullptr;
    ASSERT_EQ(VI_SUCCESS, Ivi_GetNthChannelString(vi, 1, &name));
    EXPECT_STREQ("ch1", name);
    ASSERT_EQ(VI_SUCCESS, Ivi_GetNthChannelString(vi, 3, &name));
    EXPECT_STREQ("ch3", name);
    EXPECT_EQ(IVISTANDIN_ERROR_BAD_PARAMETER, Ivi_GetNthChannelString(vi, 0, &name));
    EXPECT_EQ(IVISTANDIN_ERROR_BAD_PARAMETER, Ivi_GetNthChannelString(vi, 4, &name));

    ASSERT_EQ(VI_SUCCESS, Ivi_GetUserChannelName(vi, "ch2", &name));
    EXPECT_STREQ("Input", name);
    ASSERT_EQ(VI_SUCCESS, Ivi_GetUserChannelName(vi, "ch1", &name));
    EXPECT_STREQ("ch1", name);
    EXPECT_EQ(IVISTANDIN_ERROR_UNKNOWN_CHANNEL, Ivi_GetUserChannelName(vi, "Input", &name));
}

// A refused list leaves the old table in place. An accepted list replaces the table along with its
// virtual names, while a name pointer handed out earlier still reads the same text.
TEST_F(ChannelTest, ANewTableReplacesTheOldOneAndKeepsHandedOutNames) {
    // The engine's channel count follows the table.
    const auto channelCount = [this] {
        ViInt32 count = -1;
        EXPECT_EQ(VI_SUCCESS, Ivi_GetAttributeViInt32(vi, VI_NULL, 1050203, 0, &count));
        return count;
    };
    EXPECT_EQ(3, channelCount());
    ViConstString first = nullptr;
    ASSERT_EQ(VI_SUCCESS, Ivi_GetNthChannelString(vi, 1, &first));
    // Refused lists leave the table as it was.
    EXPECT_EQ(IVISTANDIN_ERROR_BAD_PARAMETER, Ivi_BuildChannelTable(vi, "a,a", VI_FALSE, VI_NULL));
    EXPECT_EQ(IVISTANDIN_ERROR_BAD_PARAMETER, Ivi_BuildChannelTable(vi, "a,,b", VI_FALSE, VI_NULL));
    ViConstString name = nullptr;
    EXPECT_EQ(VI_SUCCESS, Ivi_GetNthChannelString(vi, 3, &name));
    EXPECT_EQ(3, channelCount());

    ASSERT_EQ(VI_SUCCESS, Ivi_BuildChannelTable(vi, "a", VI_FALSE, VI_NULL));
    EXPECT_EQ(IVISTANDIN_ERROR_BAD_PARAMETER, Ivi_GetNthChannelString(vi, 2, &name));
    EXPECT_EQ(IVISTANDIN_ERROR_UNKNOWN_CHANNEL, Ivi_CoerceChannelName(vi, "Input", &name));
    EXPECT_STREQ("ch1", first);
    EXPECT_EQ(1, channelCount());

    // An empty list gives a table with no channels.
    ASSERT_EQ(VI_SUCCESS, Ivi_BuildChannelTable(vi, "", VI_FALSE, VI_NULL));
    EXPECT_EQ(IVISTANDIN_ERROR_BAD_PARAMETER, Ivi_GetNthChannelString(vi, 1, &name));
    EXPECT_EQ(0, channelCount());
    // Admitting unlisted channels makes every other name its own.
    ASSERT_EQ(VI_SUCCESS, Ivi_BuildChannelTable(vi, "", VI_TRUE, VI_NULL));
    ASSERT_EQ(VI_SUCCESS, Ivi_CoerceChannelName(vi, "anything", &name));
    EXPECT_STREQ("anything", name);
}

}  // namespace
