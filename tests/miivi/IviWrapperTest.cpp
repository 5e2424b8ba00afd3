/*
 * Tests IviWrapper, which forwards calls to the simulated IVI engine and applies one status rule:
 * an error throws a library error with the engine's code unless noThrow is set, in which case the
 * code is returned. A warning is returned and, without noThrow, recorded once with SetErrorInfo on
 * the wrapper's handle; size results are never recorded. Other tests cover the two-step string
 * read under the session lock and its release when the read throws, and that constructing a
 * wrapper makes no engine call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ivi/EngineFixture.h"
#include "miivi/iviwrapper/IviWrapper.h"
#include "support/RaisedError.h"

namespace miivi {
namespace {

constexpr ViStatus kEngineError = IVISTANDIN_ERROR_INTERNAL;
// Treated by the tests as a warning status: returned, never thrown.
constexpr ViStatus kEngineWarning = 0x3FFA0042;

using IviWrapperTest = ivitest::EngineTest;

// The thrown error carries the engine code, component, translator, no ordered data and a location
// in IviWrapper.cpp; with noThrow 1 the same failure is returned and nothing is recorded.
TEST_F(IviWrapperTest, EngineErrorThrowsWithTheEngineCodeUnlessNoThrow) {
    IviWrapper wrapper(vi);
    ASSERT_EQ(VI_SUCCESS, ivistandin_failNext("Ivi_ApplyDefaultSetup", 1, kEngineError));
    const kztest::RaisedError error = kztest::raisedBy([&] { wrapper.ApplyDefaultSetup(0); });
    EXPECT_EQ(error.code, kEngineError);
    EXPECT_EQ(error.errorConstant, "error");
    EXPECT_EQ(error.component, "kzswitchHX6");
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    EXPECT_EQ(error.orderedData, "[]");
    EXPECT_THAT(kztest::stringMember(error.json.c_str(), "file"),
                ::testing::EndsWith("src/miivi/iviwrapper/IviWrapper.cpp"));

    ASSERT_EQ(VI_SUCCESS, ivistandin_failNext("Ivi_ApplyDefaultSetup", 1, kEngineError));
    EXPECT_EQ(wrapper.ApplyDefaultSetup(1), kEngineError);
    EXPECT_TRUE(ivistandin::callsOf("Ivi_SetErrorInfo").empty());
}

// Which warnings are recorded: once, as SetErrorInfo(handle, VI_FALSE, code, 0, NULL), and only
// without noThrow.
TEST_F(IviWrapperTest, WarningIsRecordedOnceUnlessNoThrow) {
    struct Case {
        const char* name;
        ViSession handle;
        int noThrow;
        bool recorded;
    };
    const Case cases[] = {
        {"session", vi, 0, true},
        {"session, noThrow", vi, 1, false},
        {"no session", VI_NULL, 0, true},
        {"no session, noThrow", VI_NULL, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ivistandin_clearCalls();
        // Clears any error left by the previous case so the primary read below reflects this one
        // only.
        Ivi_ClearErrorInfo(c.handle);
        IviWrapper wrapper(c.handle);
        ASSERT_EQ(VI_SUCCESS, ivistandin_failNext("Ivi_ClearErrorInfo", 1, kEngineWarning));
        EXPECT_EQ(wrapper.ClearErrorInfo(c.noThrow), kEngineWarning);

        const auto recorded = ivistandin::callsOf("Ivi_SetErrorInfo");
        ASSERT_EQ(recorded.size(), c.recorded ? 1u : 0u);
        if (c.recorded) {
            EXPECT_EQ(recorded[0].vi, c.handle);
            EXPECT_EQ(recorded[0].flags, VI_FALSE);
            EXPECT_EQ(recorded[0].primaryError, kEngineWarning);
            EXPECT_EQ(recorded[0].secondaryError, 0);
            EXPECT_FALSE(recorded[0].value.has_value());
        }
        // The engine's pending primary afterwards shows whether the warning was recorded.
        ViStatus primary = 0;
        Ivi_GetErrorInfo(c.handle, &primary, nullptr, nullptr);
        EXPECT_EQ(primary, c.recorded ? kEngineWarning : 0);
    }
}

// The engine call takes no session, yet its warning is recorded on the wrapper's handle.
TEST_F(IviWrapperTest, WarningOfAnEngineFunctionWithoutSessionIsRecordedForTheHandle) {
    IviWrapper wrapper(vi);
    ViChar resource[IVI_RESOURCE_BUFFER_SIZE] = {};
    ViChar options[IVI_RESOURCE_BUFFER_SIZE] = {};
    ViBoolean logical = VI_FALSE;
    ASSERT_EQ(VI_SUCCESS,
              ivistandin_failNext("Ivi_GetInfoFromResourceName", 1, kEngineWarning));
    EXPECT_EQ(wrapper.GetInfoFromResourceName("PXI1Slot2", "", resource, options, &logical, 0),
              kEngineWarning);
    const auto recorded = ivistandin::callsOf("Ivi_SetErrorInfo");
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].vi, vi);
    // Position 2 maps to PARAMETER_1 + 1, and the call records nothing.
    EXPECT_EQ(wrapper.ParamPositionError(2, 1), IVISTANDIN_ERROR_PARAMETER_1 + 1);
}

// SetErrorInfo applies the same rule to its own status: returned with noThrow 1, thrown with 0.
TEST_F(IviWrapperTest, SetErrorInfoFollowsTheStatusRuleItself) {
    IviWrapper wrapper(vi);
    ASSERT_EQ(VI_SUCCESS, ivistandin_failNext("Ivi_SetErrorInfo", 1, kEngineError));
    EXPECT_EQ(wrapper.SetErrorInfo(VI_FALSE, -1, 0, nullptr, 1), kEngineError);
    ASSERT_EQ(VI_SUCCESS, ivistandin_failNext("Ivi_SetErrorInfo", 1, kEngineError));
    EXPECT_EQ(kztest::raisedBy([&] { wrapper.SetErrorInfo(VI_FALSE, -1, 0, nullptr, 0); }).code,
              kEngineError);
}

// "Topology:x" is 10 bytes, so both calls return 11, the size with terminator; a 4-byte buffer
// gets "Top". A positive size is not treated as a warning.
TEST_F(IviWrapperTest, SizeResultIsNeverRecordedAndAnErrorThrowsUnlessNoThrow) {
    IviWrapper wrapper(vi);
    ASSERT_EQ(VI_SUCCESS, ivistandin_setRawString(vi, IVI_ATTR_DRIVER_SETUP, "Topology:x"));
    EXPECT_EQ(wrapper.GetAttributeViString(nullptr, IVI_ATTR_DRIVER_SETUP, 0, 0, nullptr, 0), 11);
    char cut[4] = {};
    EXPECT_EQ(wrapper.GetAttributeViString(nullptr, IVI_ATTR_DRIVER_SETUP, 0, 4, cut, 0), 11);
    EXPECT_STREQ(cut, "Top");
    EXPECT_TRUE(ivistandin::callsOf("Ivi_SetErrorInfo").empty());

    ASSERT_EQ(VI_SUCCESS, ivistandin_failNext("Ivi_GetNextCoercionString", 1, kEngineError));
    EXPECT_EQ(wrapper.GetNextCoercionString(0, nullptr, 1), kEngineError);
    ASSERT_EQ(VI_SUCCESS, ivistandin_failNext("Ivi_GetNextCoercionString", 1, kEngineError));
    EXPECT_EQ(kztest::raisedBy([&] { wrapper.GetNextCoercionString(0, nullptr, 0); }).code,
              kEngineError);
}

// An unknown handle yields VI_FALSE rather than an error, and nothing is recorded.
TEST_F(IviWrapperTest, SimulatingIsForwardedWithoutThrowingOrRecording) {
    EXPECT_EQ(IviWrapper(vi).Simulating(), VI_TRUE);
    EXPECT_EQ(IviWrapper(vi + 1000).Simulating(), VI_FALSE);
    EXPECT_TRUE(ivistandin::callsOf("Ivi_SetErrorInfo").empty());
}

TEST_F(IviWrapperTest, ConstructionAndDestructionMakeNoEngineCall) {
    { IviWrapper wrapper(vi); }
    { IviWrapper none; EXPECT_EQ(none.getViSession(), 0u); }
    EXPECT_EQ(ivistandin_callCount(), 0);
    // The only live session is the fixture's own.
    EXPECT_EQ(ivistandin_liveSessions(), 1);
}

// A wrapper whose string read fails after the size query, and which notes the lock depth at
// each read.
class FailingReadWrapper : public IviWrapper {
public:
    using IviWrapper::IviWrapper;
    ViStatus GetAttributeViString(ViConstString channelName, ViAttr attributeId,
                                  ViInt32 optionFlags, ViInt32 bufferSize, ViChar value[],
                                  int noThrow) override {
        // Notes the lock depth at every call, size query and read alike.
        depths.push_back(ivistandin_lockDepth(getViSession()));
        // Only the read has a non-zero buffer size, so the size query still succeeds.
        if (bufferSize > 0 && failRead) {
            ivistandin_failNext("Ivi_GetAttributeViString", 1, kEngineError);
        }
        return IviWrapper::GetAttributeViString(channelName, attributeId, optionFlags, bufferSize,
                                                value, noThrow);
    }
    bool failRead = false;
    std::vector<ViInt32> depths;
};

// "Topology:6610/a" is 15 bytes, so the read is sized 16; both calls run at depth 1 between one
// lock and one unlock.
TEST_F(IviWrapperTest, StringAttributeIsOneSizeQueryAndOneReadUnderTheLock) {
    ASSERT_EQ(VI_SUCCESS, ivistandin_setRawString(vi, IVI_ATTR_DRIVER_SETUP, "Topology:6610/a"));
    FailingReadWrapper wrapper(vi);
    std::string value = "old";
    wrapper.getStringAttribute(nullptr, IVI_ATTR_DRIVER_SETUP, 0, value);
    EXPECT_EQ(value, "Topology:6610/a");
    EXPECT_EQ(wrapper.depths, (std::vector<ViInt32>{1, 1}));

    std::vector<std::string> functions;
    for (const auto& call : ivistandin::calls()) {
        functions.push_back(call.function);
    }
    EXPECT_EQ(functions, (std::vector<std::string>{"Ivi_LockSession", "Ivi_GetAttributeViString",
                                                    "Ivi_GetAttributeViString",
                                                    "Ivi_UnlockSession"}));
    const auto reads = ivistandin::callsOf("Ivi_GetAttributeViString");
    EXPECT_EQ(reads[0].bufferSize, 0);
    EXPECT_EQ(reads[1].bufferSize, 16);
    EXPECT_EQ(ivistandin_lockDepth(vi), 0);
}

// The read throws, value keeps "old", and the lock is still released exactly once.
TEST_F(IviWrapperTest, StringAttributeReleasesTheLockWhenTheReadThrows) {
    ASSERT_EQ(VI_SUCCESS, ivistandin_setRawString(vi, IVI_ATTR_DRIVER_SETUP, "Topology:x"));
    FailingReadWrapper wrapper(vi);
    wrapper.failRead = true;
    std::string value = "old";
    EXPECT_EQ(kztest::raisedBy([&] {
                  wrapper.getStringAttribute(nullptr, IVI_ATTR_DRIVER_SETUP, 0, value);
              }).code,
              kEngineError);
    EXPECT_EQ(value, "old");
    EXPECT_EQ(ivistandin_lockDepth(vi), 0);
    EXPECT_EQ(ivistandin::callsOf("Ivi_UnlockSession").size(), 1u);
}

// Writes show up in the engine's raw attributes; a failing set throws the engine code, and adding
// an existing id fails with a negative code.
TEST_F(IviWrapperTest, WritesAndAddsThrowOnEngineErrors) {
    IviWrapper wrapper(vi);
    wrapper.setStringAttribute(nullptr, IVI_ATTR_INSTRUMENT_MODEL, 0, "6610");
    EXPECT_EQ(ivistandin::rawString(vi, IVI_ATTR_INSTRUMENT_MODEL), "6610");
    wrapper.setInt32Attribute(nullptr, IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MAJOR_VERSION, 0, 4);
    ViInt32 major = 0;
    ivistandin_getRawInt32(vi, IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MAJOR_VERSION, &major);
    EXPECT_EQ(major, 4);

    ASSERT_EQ(VI_SUCCESS, ivistandin_failNext("Ivi_SetAttributeViInt32", 1, kEngineError));
    EXPECT_EQ(kztest::raisedBy([&] {
                  wrapper.setInt32Attribute(nullptr, IVI_ATTR_CHANNEL_COUNT, 0, 3);
              }).code,
              kEngineError);
    // A second Add under an existing id is refused by the engine.
    wrapper.addBooleanAttribute(1150001, "FLAG", VI_TRUE, 0, nullptr, nullptr);
    EXPECT_LT(kztest::raisedBy([&] {
                  wrapper.addBooleanAttribute(1150001, "FLAG", VI_TRUE, 0, nullptr, nullptr);
              }).code,
              0);
}

}  // namespace
}  // namespace miivi
