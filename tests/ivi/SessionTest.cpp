// Engine sessions and the hooks around them: handles, the call log, injected failures, record
// queues and logical names.
#include <algorithm>
#include <string>
#include <vector>

#include "EngineFixture.h"

namespace {

using ivitest::EngineTest;

// Runs without the fixture and resets the engine itself at the start and the end. Handles are
// non-null and distinct; a disposed handle, or VI_NULL, is refused by Dispose and by attribute
// calls, and a handle made after a reset differs from all three earlier ones, so a reset does not
// restart the numbering.
TEST(EngineHandleTest, HandlesAreNeverZeroNorReused) {
    ivistandin_reset();
    std::vector<ViSession> handles(3);
    for (ViSession& handle : handles) {
        ASSERT_EQ(VI_SUCCESS, Ivi_SpecificDriverNew("kzSwitch", "", &handle));
        EXPECT_NE(VI_NULL, handle);
    }
    EXPECT_EQ(3, ivistandin_liveSessions());
    ASSERT_EQ(VI_SUCCESS, Ivi_Dispose(handles[1]));
    EXPECT_EQ(IVISTANDIN_ERROR_INVALID_SESSION, Ivi_Dispose(handles[1]));
    EXPECT_EQ(IVISTANDIN_ERROR_INVALID_SESSION, Ivi_Dispose(VI_NULL));
    ViInt32 value = 0;
    EXPECT_EQ(IVISTANDIN_ERROR_INVALID_SESSION,
              Ivi_GetAttributeViInt32(handles[1], VI_NULL, IVI_ATTR_PRIMARY_ERROR, 0, &value));
    EXPECT_EQ(2, ivistandin_liveSessions());

    ivistandin_reset();
    ViSession next = VI_NULL;
    ASSERT_EQ(VI_SUCCESS, Ivi_SpecificDriverNew("kzSwitch", "", &next));
    EXPECT_EQ(handles.end(), std::find(handles.begin(), handles.end(), next));
    EXPECT_EQ(1, ivistandin_liveSessions());
    ivistandin_reset();
}

TEST_F(EngineTest, LogHoldsTheExactOptionStringAndTheArgumentsOfEachCall) {
    // Leading and inner spaces and trailing empty entries show that the log keeps the option
    // string as passed, unparsed.
    const std::string options = " Simulate = True ,DriverSetup=Topology:6630/Quad 4x1 Mux,,";
    ViSession other = VI_NULL;
    ASSERT_EQ(VI_SUCCESS, Ivi_SpecificDriverNew("kzSwitch", options.c_str(), &other));
    ASSERT_EQ(VI_SUCCESS, Ivi_BuildChannelTable(other, "ch1", VI_FALSE, VI_NULL));
    ASSERT_EQ(VI_SUCCESS, Ivi_AddAttributeViReal64(other, 1150101, "REAL", 0.0, 0xC4D0, nullptr,
                                                   nullptr, nullptr, 0.0));
    ASSERT_EQ(VI_SUCCESS, Ivi_SetAttributeViReal64(other, "ch1", 1150101, 1, 0.1));

    const auto created = ivistandin::callsOf("Ivi_SpecificDriverNew");
    ASSERT_EQ(1u, created.size());
    EXPECT_EQ(options, created[0].optionString);
    EXPECT_EQ("kzSwitch", created[0].value);
    EXPECT_EQ(other, created[0].vi);
    const auto added = ivistandin::callsOf("Ivi_AddAttributeViReal64");
    ASSERT_EQ(1u, added.size());
    EXPECT_EQ(0xC4D0, added[0].flags);
    const auto set = ivistandin::callsOf("Ivi_SetAttributeViReal64");
    ASSERT_EQ(1u, set.size());
    EXPECT_EQ(other, set[0].vi);
    EXPECT_EQ("ch1", set[0].channel);
    EXPECT_EQ(1150101, set[0].attributeId);
    EXPECT_EQ(1, set[0].flags);
    EXPECT_EQ("0.1", set[0].value);
    EXPECT_EQ(VI_SUCCESS, set[0].result);
}

// Read callback that makes a second engine call, reading IVI_ATTR_PRIMARY_ERROR, while the outer
// read is still running.
ViStatus nestedRead(ViSession vi, ViSession, ViConstString, ViAttr, ViInt32* value) {
    return Ivi_GetAttributeViInt32(vi, VI_NULL, IVI_ATTR_PRIMARY_ERROR, 0, value);
}

TEST_F(EngineTest, LogOrdersCallsByTheirBeginning) {
    ASSERT_EQ(VI_SUCCESS,
              Ivi_AddAttributeViInt32(vi, 1150100, "OUTER", 0, 0, nestedRead, nullptr, nullptr));
    // Clearing after AddAttribute leaves only the two reads in the log.
    ivistandin_clearCalls();
    ViInt32 value = 0;
    ASSERT_EQ(VI_SUCCESS, Ivi_GetAttributeViInt32(vi, VI_NULL, 1150100, 0, &value));
    const auto logged = ivistandin::calls();
    ASSERT_EQ(2u, logged.size());
    // The outer read starts first but ends last, and it is logged first, so entries follow the
    // order in which calls start, not finish.
    EXPECT_EQ(1150100, logged[0].attributeId);
    EXPECT_EQ(IVI_ATTR_PRIMARY_ERROR, logged[1].attributeId);
}

TEST_F(EngineTest, CallsGoUnloggedWhileLoggingIsOffAndResetTurnsItBackOn) {
    // While logging is off, the calls below go unlogged yet still take effect: the -5 set here is
    // read back once logging is on again.
    ivistandin_setCallLogging(VI_FALSE);
    ASSERT_EQ(VI_SUCCESS, Ivi_SetAttributeViInt32(vi, VI_NULL, IVI_ATTR_PRIMARY_ERROR, 0, -5));
    // Injected failures still answer.
    ASSERT_EQ(VI_SUCCESS, ivistandin_failNext("Ivi_LockSession", 1, -123));
    EXPECT_EQ(-123, Ivi_LockSession(vi, VI_NULL));
    EXPECT_EQ(0, ivistandin_lockDepth(vi));
    // The session lock still works, flag and all.
    ViBoolean hasLock = VI_FALSE;
    ASSERT_EQ(VI_SUCCESS, Ivi_LockSession(vi, &hasLock));
    EXPECT_EQ(VI_TRUE, hasLock);
    EXPECT_EQ(1, ivistandin_lockDepth(vi));
    ASSERT_EQ(VI_SUCCESS, Ivi_UnlockSession(vi, &hasLock));
    EXPECT_EQ(VI_FALSE, hasLock);
    EXPECT_EQ(0, ivistandin_lockDepth(vi));
    EXPECT_EQ(IVISTANDIN_ERROR_BAD_PARAMETER, Ivi_UnlockSession(vi, VI_NULL));
    EXPECT_EQ(IVISTANDIN_ERROR_INVALID_SESSION, Ivi_LockSession(vi + 1000, VI_NULL));
    EXPECT_EQ(0, ivistandin_callCount());

    ivistandin_setCallLogging(VI_TRUE);
    ViInt32 value = 0;
    ASSERT_EQ(VI_SUCCESS, Ivi_GetAttributeViInt32(vi, VI_NULL, IVI_ATTR_PRIMARY_ERROR, 0, &value));
    EXPECT_EQ(-5, value);
    ASSERT_EQ(1, ivistandin_callCount());

    ivistandin_setCallLogging(VI_FALSE);
    // After the reset only the new creation is counted: the earlier logged read is gone, and
    // logging is on again despite the VI_FALSE just before.
    ivistandin_reset();
    ViSession other = VI_NULL;
    ASSERT_EQ(VI_SUCCESS, Ivi_SpecificDriverNew("kzSwitch", "", &other));
    EXPECT_EQ(1, ivistandin_callCount());
}

TEST_F(EngineTest, InjectedFailuresAnswerTheNextCalls) {
    // failNext makes the next count calls of the named function return the given status: two locks
    // fail, holding no level, and the third succeeds.
    ASSERT_EQ(VI_SUCCESS, ivistandin_failNext("Ivi_LockSession", 2, -123));
    EXPECT_EQ(-123, Ivi_LockSession(vi, VI_NULL));
    EXPECT_EQ(-123, Ivi_LockSession(vi, VI_NULL));
    EXPECT_EQ(0, ivistandin_lockDepth(vi));
    EXPECT_EQ(VI_SUCCESS, Ivi_LockSession(vi, VI_NULL));
    EXPECT_EQ(1, ivistandin_lockDepth(vi));
    ASSERT_EQ(VI_SUCCESS, Ivi_UnlockSession(vi, VI_NULL));

    // A warning comes after the work is done.
    ASSERT_EQ(VI_SUCCESS, ivistandin_failNext("Ivi_SetAttributeViInt32", 1, 0x3FFA0001));
    // The set still stored -5, as the read below shows.
    EXPECT_EQ(0x3FFA0001, Ivi_SetAttributeViInt32(vi, VI_NULL, IVI_ATTR_PRIMARY_ERROR, 0, -5));
    ViInt32 value = 0;
    ASSERT_EQ(VI_SUCCESS, Ivi_GetAttributeViInt32(vi, VI_NULL, IVI_ATTR_PRIMARY_ERROR, 0, &value));
    EXPECT_EQ(-5, value);

    ASSERT_EQ(VI_SUCCESS, ivistandin_failNext("Ivi_Dispose", 1, -9));
    // A second request with count 0 for the same function leaves the earlier one without effect,
    // so the dispose below succeeds.
    ASSERT_EQ(VI_SUCCESS, ivistandin_failNext("Ivi_Dispose", 0, -9));
    EXPECT_EQ(VI_SUCCESS, Ivi_Dispose(vi));
    // Only some function names accept injected failures; others, known or not, are refused.
    EXPECT_EQ(IVISTANDIN_ERROR_BAD_PARAMETER, ivistandin_failNext("Ivi_Simulating", 1, -9));
    EXPECT_EQ(IVISTANDIN_ERROR_BAD_PARAMETER, ivistandin_failNext("Ivi_NoSuchFunction", 1, -9));
}

TEST_F(EngineTest, ARecordLeavesItsQueueOnlyWhenDeliveredWhole) {
    ASSERT_EQ(VI_SUCCESS, ivistandin_queueCoercionRecord(vi, "first record"));
    ASSERT_EQ(VI_SUCCESS, ivistandin_queueCoercionRecord(vi, "second"));
    char buffer[32] = "";
    // With no buffer the call gives the size the head record needs: its 12 characters plus a
    // terminator.
    EXPECT_EQ(13, Ivi_GetNextCoercionString(vi, 0, nullptr));
    // A buffer too small gets the record cut to 5 characters and a terminator, and the record
    // stays queued, so the next call gets it whole.
    EXPECT_EQ(13, Ivi_GetNextCoercionString(vi, 6, buffer));
    EXPECT_STREQ("first", buffer);
    EXPECT_EQ(VI_SUCCESS, Ivi_GetNextCoercionString(vi, sizeof buffer, buffer));
    EXPECT_STREQ("first record", buffer);
    // A size of -1 takes the record whole, like a buffer large enough.
    EXPECT_EQ(VI_SUCCESS, Ivi_GetNextCoercionString(vi, -1, buffer));
    EXPECT_STREQ("second", buffer);
    EXPECT_EQ(VI_SUCCESS, Ivi_GetNextCoercionString(vi, sizeof buffer, buffer));
    EXPECT_STREQ("", buffer);

    ASSERT_EQ(VI_SUCCESS, ivistandin_queueInterchangeWarning(vi, "warning"));
    ASSERT_EQ(VI_SUCCESS, Ivi_ResetInterchangeCheck(vi));
    // Resetting the interchange check leaves the queued warning in place: its 7 characters plus a
    // terminator are still needed.
    EXPECT_EQ(8, Ivi_GetNextInterchangeCheckString(vi, 0, nullptr));
    ASSERT_EQ(VI_SUCCESS, Ivi_ClearInterchangeWarnings(vi));
    // Clearing empties the queue; 1 is the size of an empty string with its terminator.
    EXPECT_EQ(1, Ivi_GetNextInterchangeCheckString(vi, 0, nullptr));
}

TEST_F(EngineTest, ResolvesLogicalNamesAndPassesOtherNamesOn) {
    // The logical name's stored options go first and the caller's are appended after a comma, with
    // no comma when the caller gives none; a name that is not logical passes through with its own
    // options.
    ASSERT_EQ(VI_SUCCESS, ivistandin_setLogicalName("MySwitch", "PXI1Slot2", "Simulate=True"));
    const struct {
        ViConstString name;
        ViConstString options;
        const char* resource;
        const char* resolvedOptions;
        ViBoolean isLogical;
    } cases[] = {
        {"MySwitch", "DriverSetup=x", "PXI1Slot2", "Simulate=True,DriverSetup=x", VI_TRUE},
        {"MySwitch", "", "PXI1Slot2", "Simulate=True", VI_TRUE},
        {"PXI1Slot3", "Simulate=False", "PXI1Slot3", "Simulate=False", VI_FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char resource[IVI_RESOURCE_BUFFER_SIZE] = "";
        char options[IVI_RESOURCE_BUFFER_SIZE] = "";
        // 2 is neither VI_TRUE nor VI_FALSE, so a flag left unwritten fails the check.
        ViBoolean isLogical = 2;
        ASSERT_EQ(VI_SUCCESS,
                  Ivi_GetInfoFromResourceName(c.name, c.options, resource, options, &isLogical));
        EXPECT_STREQ(c.resource, resource);
        EXPECT_STREQ(c.resolvedOptions, options);
        EXPECT_EQ(c.isLogical, isLogical);
    }
}

}  // namespace
