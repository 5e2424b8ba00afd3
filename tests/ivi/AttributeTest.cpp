// Attributes of an engine session: inherent ones from the option string, added ones with their
// callbacks, and the checks on id, type, channel and value pointer.
#include <optional>
#include <string>

#include "EngineFixture.h"

namespace {

using ivitest::EngineTest;

// Ids for the attributes the tests add. The engine does not define any of them beforehand.
constexpr ViAttr kReal = 1150101;
constexpr ViAttr kText = 1150102;
constexpr ViAttr kFlag = 1150103;
// Arbitrary failure status, so the test can tell the callback's refusal apart from any engine
// error.
constexpr ViStatus kRefused = -7777;

// Write callback that refuses negative values. Only its status decides whether the engine stores
// the value.
ViStatus refuseNegative(ViSession, ViSession, ViConstString, ViAttr, ViReal64 value) {
    return value < 0 ? kRefused : VI_SUCCESS;
}

// A refused write must leave the stored value as it was, and a check must neither call the
// callback nor store anything. The raw getter reads the stored value directly.
TEST_F(EngineTest, FailingWriteCallbackLeavesTheValue) {
    ASSERT_EQ(VI_SUCCESS, Ivi_AddAttributeViReal64(vi, kReal, "REAL", 1.5, 0, nullptr,
                                                   refuseNegative, nullptr, 0.0));
    ViReal64 value = 0.0;
    ASSERT_EQ(VI_SUCCESS, Ivi_SetAttributeViReal64(vi, VI_NULL, kReal, 0, 2.5));
    ASSERT_EQ(VI_SUCCESS, ivistandin_getRawReal64(vi, kReal, &value));
    EXPECT_EQ(2.5, value);

    EXPECT_EQ(kRefused, Ivi_SetAttributeViReal64(vi, VI_NULL, kReal, 0, -1.0));
    ASSERT_EQ(VI_SUCCESS, Ivi_GetAttributeViReal64(vi, VI_NULL, kReal, 0, &value));
    EXPECT_EQ(2.5, value);

    // A check runs no callback and stores nothing.
    EXPECT_EQ(VI_SUCCESS, Ivi_CheckAttributeViReal64(vi, VI_NULL, kReal, 0, -1.0));
    // Reads the stored value directly, so -1.0 would show here if the check had stored it.
    ASSERT_EQ(VI_SUCCESS, ivistandin_getRawReal64(vi, kReal, &value));
    EXPECT_EQ(2.5, value);
}

// Shared between the test and readTextAttribute. When no value is set, the callback hands nothing
// over.
std::optional<std::string> textToDeliver;
std::string cacheValueSeen;

// Records the cache value the engine passes in, then either hands over a new text through the
// engine or succeeds without one.
ViStatus readTextAttribute(ViSession vi, ViSession, ViConstString, ViAttr id,
                           ViConstString cacheValue) {
    cacheValueSeen = cacheValue;
    return textToDeliver ? Ivi_SetValInStringCallback(vi, id, textToDeliver->c_str()) : VI_SUCCESS;
}

// With a handed-over value the read returns it. Without one the read yields an empty string while
// the stored "stored" stays unchanged.
TEST_F(EngineTest, StringReadCallbackDeliversThroughTheEngineOrGivesEmpty) {
    ASSERT_EQ(VI_SUCCESS,
              Ivi_AddAttributeViString(vi, kText, "TEXT", "stored", 0, readTextAttribute, nullptr));
    textToDeliver = "delivered";
    EXPECT_EQ("delivered", getString(VI_NULL, kText));
    EXPECT_EQ("stored", cacheValueSeen);

    textToDeliver.reset();
    EXPECT_EQ("", getString(VI_NULL, kText));
    EXPECT_EQ("stored", ivistandin::rawString(vi, kText));

    // Only a running read callback of that attribute can hand over a value.
    EXPECT_EQ(IVISTANDIN_ERROR_BAD_PARAMETER, Ivi_SetValInStringCallback(vi, kText, "late"));
}

// Set by readFlag. A null channel is recorded as nullopt, so it can be told apart from an empty
// name.
std::optional<std::string> channelSeen;
int flagReads = 0;

ViStatus readFlag(ViSession, ViSession, ViConstString channel, ViAttr, ViBoolean* value) {
    ++flagReads;
    channelSeen = channel != nullptr ? std::optional<std::string>(channel) : std::nullopt;
    *value = VI_TRUE;
    return VI_SUCCESS;
}

// A null and an empty channel both reach the callback as null, and a virtual name reaches it as
// its physical name. The sentinel "untouched" shows whether the callback ran.
TEST_F(EngineTest, CallbacksReceiveNoChannelOrTheCoercedName) {
    ASSERT_EQ(VI_SUCCESS, Ivi_BuildChannelTable(vi, "ch1,ch2", VI_FALSE, VI_NULL));
    ASSERT_EQ(VI_SUCCESS, ivistandin_setVirtualChannelName(vi, "Input", "ch2"));
    ASSERT_EQ(VI_SUCCESS,
              Ivi_AddAttributeViBoolean(vi, kFlag, "FLAG", VI_FALSE, 0, readFlag, nullptr));
    const struct {
        ViConstString given;
        std::optional<std::string> seen;
    } cases[] = {{nullptr, std::nullopt}, {"", std::nullopt}, {"ch1", "ch1"}, {"Input", "ch2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given != nullptr ? c.given : "NULL");
        channelSeen = "untouched";
        ViBoolean value = VI_FALSE;
        ASSERT_EQ(VI_SUCCESS, Ivi_GetAttributeViBoolean(vi, c.given, kFlag, 0, &value));
        EXPECT_EQ(VI_TRUE, value);
        EXPECT_EQ(c.seen, channelSeen);
    }

    // An unknown channel must be refused before any callback runs, for both get and check, so the
    // read count stays at zero.
    flagReads = 0;
    ViBoolean value = VI_FALSE;
    EXPECT_EQ(IVISTANDIN_ERROR_UNKNOWN_CHANNEL,
              Ivi_GetAttributeViBoolean(vi, "ch9", kFlag, 0, &value));
    EXPECT_EQ(IVISTANDIN_ERROR_UNKNOWN_CHANNEL,
              Ivi_CheckAttributeViBoolean(vi, "ch9", kFlag, 0, VI_TRUE));
    EXPECT_EQ(0, flagReads);
}

// Each refusal has its own status. vi + 1 stands for a handle that is not an open session.
TEST_F(EngineTest, RefusesUnknownAttributesWrongTypesAndMissingPointers) {
    ASSERT_EQ(VI_SUCCESS,
              Ivi_AddAttributeViString(vi, kText, "TEXT", nullptr, 0, nullptr, nullptr));
    ViInt32 number = 0;
    EXPECT_EQ(IVISTANDIN_ERROR_UNKNOWN_ATTRIBUTE,
              Ivi_GetAttributeViInt32(vi, VI_NULL, 1150999, 0, &number));
    EXPECT_EQ(IVISTANDIN_ERROR_WRONG_TYPE, Ivi_GetAttributeViInt32(vi, VI_NULL, kText, 0, &number));
    EXPECT_EQ(IVISTANDIN_ERROR_WRONG_TYPE, Ivi_SetAttributeViInt32(vi, VI_NULL, kText, 0, 1));
    EXPECT_EQ(IVISTANDIN_ERROR_NULL_POINTER,
              Ivi_GetAttributeViInt32(vi, VI_NULL, IVI_ATTR_PRIMARY_ERROR, 0, nullptr));
    EXPECT_EQ(IVISTANDIN_ERROR_INVALID_SESSION,
              Ivi_GetAttributeViInt32(vi + 1, VI_NULL, IVI_ATTR_PRIMARY_ERROR, 0, &number));
    // A second attribute under the same id is refused; a deleted one is gone.
    EXPECT_EQ(IVISTANDIN_ERROR_BAD_PARAMETER,
              Ivi_AddAttributeViInt32(vi, kText, "AGAIN", 0, 0, nullptr, nullptr, nullptr));
    // After deletion the id is unknown to every call, including a later attempt to set a callback.
    ASSERT_EQ(VI_SUCCESS, Ivi_DeleteAttribute(vi, kText));
    EXPECT_EQ(IVISTANDIN_ERROR_UNKNOWN_ATTRIBUTE, Ivi_DeleteAttribute(vi, kText));
    EXPECT_EQ(IVISTANDIN_ERROR_UNKNOWN_ATTRIBUTE,
              Ivi_SetAttrReadCallbackViString(vi, kText, readTextAttribute));
}

// Read callback that always answers false, used to tell a read through the callback apart from the
// stored value.
ViStatus answerFalse(ViSession, ViSession, ViConstString, ViAttr, ViBoolean* value) {
    *value = VI_FALSE;
    return VI_SUCCESS;
}

// Option parsing runs without the fixture, so the test resets the engine itself. Keys match
// without regard to case, spaces and a trailing comma are accepted, an unlisted key such as
// RangeCheck passes, the last repeated key wins, and DriverSetup defaults to empty. A bad value or
// a missing '=' is refused.
TEST(EngineSessionTest, OptionStringSetsSimulateAndDriverSetup) {
    const struct {
        ViConstString options;
        ViStatus status;
        ViBoolean simulate;
        const char* driverSetup;
    } cases[] = {
        {"Simulate=True,DriverSetup=Topology:6620/2-Wire 4x64 Matrix", VI_SUCCESS, VI_TRUE,
         "Topology:6620/2-Wire 4x64 Matrix"},
        {" simulate = FALSE , DriverSetup = a:b ,RangeCheck=1,", VI_SUCCESS, VI_FALSE, "a:b"},
        {"Simulate=1,Simulate=0", VI_SUCCESS, VI_FALSE, ""},
        {"", VI_SUCCESS, VI_FALSE, ""},
        {nullptr, VI_SUCCESS, VI_FALSE, ""},
        {"Simulate=Maybe", IVISTANDIN_ERROR_BAD_PARAMETER, VI_FALSE, nullptr},
        {"Simulate", IVISTANDIN_ERROR_BAD_PARAMETER, VI_FALSE, nullptr},
    };
    ivistandin_reset();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options != nullptr ? c.options : "NULL");
        // Starts at a non-null value so that a refusal must be seen to reset the handle to
        // VI_NULL.
        ViSession vi = 99;
        ASSERT_EQ(c.status, Ivi_SpecificDriverNew("kzSwitch", c.options, &vi));
        if (c.status != VI_SUCCESS) {
            EXPECT_EQ(VI_NULL, vi);
            continue;
        }
        EXPECT_EQ(c.simulate, Ivi_Simulating(vi));
        EXPECT_EQ(c.driverSetup, ivistandin::rawString(vi, IVI_ATTR_DRIVER_SETUP));
        EXPECT_EQ(VI_SUCCESS, Ivi_Dispose(vi));
    }
    ivistandin_reset();
}

// Ivi_Simulating reports the stored flag and skips the read callback, while a get goes through the
// callback. Only a set changes what Ivi_Simulating reports.
TEST_F(EngineTest, SimulatingAnswersTheStoredValueWithoutItsReadCallback) {
    ivistandin_AttributeInfo info{};
    ASSERT_EQ(VI_SUCCESS, ivistandin_getAttributeInfo(vi, IVI_ATTR_SIMULATE, &info));
    EXPECT_EQ(IVISTANDIN_TYPE_BOOLEAN, info.type);
    ASSERT_EQ(VI_SUCCESS, Ivi_SetAttrReadCallbackViBoolean(vi, IVI_ATTR_SIMULATE, answerFalse));

    EXPECT_EQ(VI_TRUE, Ivi_Simulating(vi));
    ViBoolean value = VI_TRUE;
    ASSERT_EQ(VI_SUCCESS, Ivi_GetAttributeViBoolean(vi, VI_NULL, IVI_ATTR_SIMULATE, 0, &value));
    EXPECT_EQ(VI_FALSE, value);
    ASSERT_EQ(VI_SUCCESS, Ivi_SetAttributeViBoolean(vi, VI_NULL, IVI_ATTR_SIMULATE, 0, VI_FALSE));
    EXPECT_EQ(VI_FALSE, Ivi_Simulating(vi));
}

}  // namespace
