/*
 * Forwards each wrapper operation to the matching Ivi_ engine function, passing the wrapped handle
 * vi_ first wherever that function takes a session, and routes the returned status through one of
 * two rules before handing it back. Status operations go through checkStatus, which throws on a
 * negative status and records a positive one as a warning unless noThrow is set. The three string
 * reads that report a buffer size go through checkSize, which throws only on a negative status and
 * returns sizes untouched. Each call site passes its own __LINE__, so a raised error points at the
 * engine call that failed; Simulating bypasses both rules.
 */
#include "miivi/iviwrapper/IviWrapper.h"

#include "errors/ErrorDetails.h"
#include "kzslid/DriverComponent.h"

namespace miivi {

namespace {

// Builds an error carrying the engine's status as its code and this file with the caller's line as
// its location, then raises it. It never returns, so checkNonZero and checkSize need nothing after
// calling it. __FILE__ always names this file, which holds the engine calls themselves.
[[noreturn]] void throwEngineError(ViStatus status, int line) {
    kzerr::ErrorBuilder error(status, {__FILE__, line, kzslid::kDriverComponent, "error"});
    error.data();
    error.raise();
}

}  // namespace

// Reached only from checkStatus when the status is nonzero and noThrow is 0, so a call made with
// noThrow set neither throws nor records a warning. For example, a status of -1 throws here, and a
// status of 1 is recorded and returned as 1.
ViStatus IviWrapper::checkNonZero(ViStatus status, int line) const {
    if (status < 0) {
        throwEngineError(status, line);
    }
    if (status > 0) {
        // Recorded without a session too: handle 0 is the engine's error information of the
        // calling thread.
        Ivi_SetErrorInfo(vi_, VI_FALSE, status, 0, nullptr);
    }
    // The caller gets back the status it passed in, not the result of the recording call above.
    return status;
}

// Used for operations whose positive result is a buffer size, so it skips checkStatus's shortcut
// and never records a warning. A zero or positive status comes back as it is whatever noThrow is,
// and a negative one throws only when noThrow is 0. For example, a size query answering 12 returns
// 12 without touching the error information.
ViStatus IviWrapper::checkSize(ViStatus status, int noThrow, int line) const {
    if (status < 0 && noThrow == 0) {
        throwEngineError(status, line);
    }
    return status;
}

// Writes the new session's handle only through newVi; this wrapper's own vi_ stays as it was, so
// working on the new session needs a wrapper built over *newVi. A warning here is recorded against
// vi_, which is 0 for a default-built wrapper.
ViStatus IviWrapper::SpecificDriverNew(ViConstString driverPrefix, ViConstString optionString,
                                       ViSession* newVi, int noThrow) {
    return checkStatus(Ivi_SpecificDriverNew(driverPrefix, optionString, newVi), noThrow, __LINE__);
}

ViStatus IviWrapper::ApplyDefaultSetup(int noThrow) {
    return checkStatus(Ivi_ApplyDefaultSetup(vi_), noThrow, __LINE__);
}

// vi_ keeps its value after this call, so later calls on this wrapper still pass the same handle.
ViStatus IviWrapper::Dispose(int noThrow) {
    return checkStatus(Ivi_Dispose(vi_), noThrow, __LINE__);
}

// IviSessionLock pairs this with UnlockSession, both with noThrow 0, so a failing lock throws out
// of the lock's constructor. callerHasLock is passed through unchanged and may be null, as from
// IviSessionLock's one-argument constructor.
ViStatus IviWrapper::LockSession(ViBoolean* callerHasLock, int noThrow) {
    return checkStatus(Ivi_LockSession(vi_, callerHasLock), noThrow, __LINE__);
}

ViStatus IviWrapper::UnlockSession(ViBoolean* callerHasLock, int noThrow) {
    return checkStatus(Ivi_UnlockSession(vi_, callerHasLock), noThrow, __LINE__);
}

ViStatus IviWrapper::BuildChannelTable(ViConstString channelList, ViBoolean allowUnlistedChannels,
                                       ViAddr reserved, int noThrow) {
    return checkStatus(Ivi_BuildChannelTable(vi_, channelList, allowUnlistedChannels, reserved),
                       noThrow, __LINE__);
}

// This and the two channel-name operations below only pass the out pointer through; the wrapper
// neither allocates nor frees what the engine writes there.
ViStatus IviWrapper::CoerceChannelName(ViConstString channelName, ViConstString* coercedChannelName,
                                       int noThrow) {
    return checkStatus(Ivi_CoerceChannelName(vi_, channelName, coercedChannelName), noThrow,
                       __LINE__);
}

ViStatus IviWrapper::GetNthChannelString(ViInt32 index, ViConstString* channelName, int noThrow) {
    return checkStatus(Ivi_GetNthChannelString(vi_, index, channelName), noThrow, __LINE__);
}

ViStatus IviWrapper::GetUserChannelName(ViConstString channelName, ViConstString* userChannelName,
                                        int noThrow) {
    return checkStatus(Ivi_GetUserChannelName(vi_, channelName, userChannelName), noThrow,
                       __LINE__);
}

ViStatus IviWrapper::DeleteAttribute(ViAttr attributeId, int noThrow) {
    return checkStatus(Ivi_DeleteAttribute(vi_, attributeId), noThrow, __LINE__);
}

// The Add operations hand name, default, flags and callbacks (and, for the numeric types, a range
// table) to the engine unchanged. The add helpers reach them with noThrow 0, so a failure to add
// throws there.
ViStatus IviWrapper::AddAttributeViInt32(ViAttr attributeId, ViConstString name,
                                         ViInt32 defaultValue, IviAttrFlags flags,
                                         IviInt32ReadCallback readCallback,
                                         IviInt32WriteCallback writeCallback,
                                         IviRangeTablePtr rangeTable, int noThrow) {
    return checkStatus(Ivi_AddAttributeViInt32(vi_, attributeId, name, defaultValue, flags,
                                               readCallback, writeCallback, rangeTable),
                       noThrow, __LINE__);
}

ViStatus IviWrapper::AddAttributeViReal64(ViAttr attributeId, ViConstString name,
                                          ViReal64 defaultValue, IviAttrFlags flags,
                                          IviReal64ReadCallback readCallback,
                                          IviReal64WriteCallback writeCallback,
                                          IviRangeTablePtr rangeTable, ViReal64 comparePrecision,
                                          int noThrow) {
    return checkStatus(
        Ivi_AddAttributeViReal64(vi_, attributeId, name, defaultValue, flags, readCallback,
                                 writeCallback, rangeTable, comparePrecision),
        noThrow, __LINE__);
}

ViStatus IviWrapper::AddAttributeViString(ViAttr attributeId, ViConstString name,
                                          ViConstString defaultValue, IviAttrFlags flags,
                                          IviStringReadCallback readCallback,
                                          IviStringWriteCallback writeCallback, int noThrow) {
    return checkStatus(Ivi_AddAttributeViString(vi_, attributeId, name, defaultValue, flags,
                                                readCallback, writeCallback),
                       noThrow, __LINE__);
}

ViStatus IviWrapper::AddAttributeViBoolean(ViAttr attributeId, ViConstString name,
                                           ViBoolean defaultValue, IviAttrFlags flags,
                                           IviBooleanReadCallback readCallback,
                                           IviBooleanWriteCallback writeCallback, int noThrow) {
    return checkStatus(Ivi_AddAttributeViBoolean(vi_, attributeId, name, defaultValue, flags,
                                                 readCallback, writeCallback),
                       noThrow, __LINE__);
}

// The Set, Check and Get families differ only in value type. Each passes channelName, attributeId
// and optionFlags through and applies the status rule, so with noThrow 0 a warning from any of
// them is recorded and returned.
ViStatus IviWrapper::SetAttributeViInt32(ViConstString channelName, ViAttr attributeId,
                                         ViInt32 optionFlags, ViInt32 value, int noThrow) {
    return checkStatus(Ivi_SetAttributeViInt32(vi_, channelName, attributeId, optionFlags, value),
                       noThrow, __LINE__);
}

ViStatus IviWrapper::SetAttributeViReal64(ViConstString channelName, ViAttr attributeId,
                                          ViInt32 optionFlags, ViReal64 value, int noThrow) {
    return checkStatus(Ivi_SetAttributeViReal64(vi_, channelName, attributeId, optionFlags, value),
                       noThrow, __LINE__);
}

ViStatus IviWrapper::SetAttributeViString(ViConstString channelName, ViAttr attributeId,
                                          ViInt32 optionFlags, ViConstString value, int noThrow) {
    return checkStatus(Ivi_SetAttributeViString(vi_, channelName, attributeId, optionFlags, value),
                       noThrow, __LINE__);
}

ViStatus IviWrapper::SetAttributeViBoolean(ViConstString channelName, ViAttr attributeId,
                                           ViInt32 optionFlags, ViBoolean value, int noThrow) {
    return checkStatus(Ivi_SetAttributeViBoolean(vi_, channelName, attributeId, optionFlags, value),
                       noThrow, __LINE__);
}

ViStatus IviWrapper::SetAttributeViSession(ViConstString channelName, ViAttr attributeId,
                                           ViInt32 optionFlags, ViSession value, int noThrow) {
    return checkStatus(Ivi_SetAttributeViSession(vi_, channelName, attributeId, optionFlags, value),
                       noThrow, __LINE__);
}

ViStatus IviWrapper::CheckAttributeViInt32(ViConstString channelName, ViAttr attributeId,
                                           ViInt32 optionFlags, ViInt32 value, int noThrow) {
    return checkStatus(Ivi_CheckAttributeViInt32(vi_, channelName, attributeId, optionFlags, value),
                       noThrow, __LINE__);
}

ViStatus IviWrapper::CheckAttributeViReal64(ViConstString channelName, ViAttr attributeId,
                                            ViInt32 optionFlags, ViReal64 value, int noThrow) {
    return checkStatus(
        Ivi_CheckAttributeViReal64(vi_, channelName, attributeId, optionFlags, value), noThrow,
        __LINE__);
}

ViStatus IviWrapper::CheckAttributeViString(ViConstString channelName, ViAttr attributeId,
                                            ViInt32 optionFlags, ViConstString value, int noThrow) {
    return checkStatus(
        Ivi_CheckAttributeViString(vi_, channelName, attributeId, optionFlags, value), noThrow,
        __LINE__);
}

ViStatus IviWrapper::CheckAttributeViBoolean(ViConstString channelName, ViAttr attributeId,
                                             ViInt32 optionFlags, ViBoolean value, int noThrow) {
    return checkStatus(
        Ivi_CheckAttributeViBoolean(vi_, channelName, attributeId, optionFlags, value), noThrow,
        __LINE__);
}

ViStatus IviWrapper::CheckAttributeViSession(ViConstString channelName, ViAttr attributeId,
                                             ViInt32 optionFlags, ViSession value, int noThrow) {
    return checkStatus(
        Ivi_CheckAttributeViSession(vi_, channelName, attributeId, optionFlags, value), noThrow,
        __LINE__);
}

ViStatus IviWrapper::GetAttributeViInt32(ViConstString channelName, ViAttr attributeId,
                                         ViInt32 optionFlags, ViInt32* value, int noThrow) {
    return checkStatus(Ivi_GetAttributeViInt32(vi_, channelName, attributeId, optionFlags, value),
                       noThrow, __LINE__);
}

ViStatus IviWrapper::GetAttributeViReal64(ViConstString channelName, ViAttr attributeId,
                                          ViInt32 optionFlags, ViReal64* value, int noThrow) {
    return checkStatus(Ivi_GetAttributeViReal64(vi_, channelName, attributeId, optionFlags, value),
                       noThrow, __LINE__);
}

// Unlike the other Get operations, this one uses the size rule. Called with bufferSize 0 and a
// null array, as getStringAttribute does, its positive result is the needed size, and that size is
// never recorded as a warning.
ViStatus IviWrapper::GetAttributeViString(ViConstString channelName, ViAttr attributeId,
                                          ViInt32 optionFlags, ViInt32 bufferSize, ViChar value[],
                                          int noThrow) {
    return checkSize(
        Ivi_GetAttributeViString(vi_, channelName, attributeId, optionFlags, bufferSize, value),
        noThrow, __LINE__);
}

ViStatus IviWrapper::GetAttributeViBoolean(ViConstString channelName, ViAttr attributeId,
                                           ViInt32 optionFlags, ViBoolean* value, int noThrow) {
    return checkStatus(Ivi_GetAttributeViBoolean(vi_, channelName, attributeId, optionFlags, value),
                       noThrow, __LINE__);
}

ViStatus IviWrapper::GetAttributeViSession(ViConstString channelName, ViAttr attributeId,
                                           ViInt32 optionFlags, ViSession* value, int noThrow) {
    return checkStatus(Ivi_GetAttributeViSession(vi_, channelName, attributeId, optionFlags, value),
                       noThrow, __LINE__);
}

ViStatus IviWrapper::InvalidateAllAttributes(int noThrow) {
    return checkStatus(Ivi_InvalidateAllAttributes(vi_), noThrow, __LINE__);
}

// Also under the size rule, so a positive result, the size the next coercion record needs, comes
// back unrecorded.
ViStatus IviWrapper::GetNextCoercionString(ViInt32 bufferSize, ViChar record[], int noThrow) {
    return checkSize(Ivi_GetNextCoercionString(vi_, bufferSize, record), noThrow, __LINE__);
}

ViStatus IviWrapper::SetAttrReadCallbackViString(ViAttr attributeId,
                                                 IviStringReadCallback readCallback, int noThrow) {
    return checkStatus(Ivi_SetAttrReadCallbackViString(vi_, attributeId, readCallback), noThrow,
                       __LINE__);
}

ViStatus IviWrapper::SetAttrReadCallbackViBoolean(ViAttr attributeId,
                                                  IviBooleanReadCallback readCallback,
                                                  int noThrow) {
    return checkStatus(Ivi_SetAttrReadCallbackViBoolean(vi_, attributeId, readCallback), noThrow,
                       __LINE__);
}

ViStatus IviWrapper::SetAttrWriteCallbackViBoolean(ViAttr attributeId,
                                                   IviBooleanWriteCallback writeCallback,
                                                   int noThrow) {
    return checkStatus(Ivi_SetAttrWriteCallbackViBoolean(vi_, attributeId, writeCallback), noThrow,
                       __LINE__);
}

// The engine's boolean is returned as it is: no status rule applies, so this never throws and
// never records anything.
ViBoolean IviWrapper::Simulating() {
    return Ivi_Simulating(vi_);
}

// Goes through the status rule like any other operation, so a negative result from recording error
// information throws unless noThrow is set. checkNonZero does not use this method and calls the
// engine directly.
ViStatus IviWrapper::SetErrorInfo(ViBoolean overwrite, ViStatus primaryError,
                                  ViStatus secondaryError, ViConstString elaboration, int noThrow) {
    return checkStatus(Ivi_SetErrorInfo(vi_, overwrite, primaryError, secondaryError, elaboration),
                       noThrow, __LINE__);
}

// The result is a status, not a size, so it goes through checkStatus rather than checkSize, even
// though it fills the caller's elaboration array.
ViStatus IviWrapper::GetErrorInfo(ViStatus* primaryError, ViStatus* secondaryError,
                                  ViChar elaboration[], int noThrow) {
    return checkStatus(Ivi_GetErrorInfo(vi_, primaryError, secondaryError, elaboration), noThrow,
                       __LINE__);
}

ViStatus IviWrapper::ClearErrorInfo(int noThrow) {
    return checkStatus(Ivi_ClearErrorInfo(vi_), noThrow, __LINE__);
}

// Needs no session: the resolved names are written to the caller's arrays. A warning is still
// recorded against vi_.
ViStatus IviWrapper::GetInfoFromResourceName(ViConstString resourceName, ViConstString optionString,
                                             ViChar newResourceName[], ViChar newOptionString[],
                                             ViBoolean* isLogicalName, int noThrow) {
    return checkStatus(Ivi_GetInfoFromResourceName(resourceName, optionString, newResourceName,
                                                   newOptionString, isLogicalName),
                       noThrow, __LINE__);
}

// The third size-rule operation: a positive result is the size the next interchange warning needs.
ViStatus IviWrapper::GetNextInterchangeCheckString(ViInt32 bufferSize, ViChar warning[],
                                                   int noThrow) {
    return checkSize(Ivi_GetNextInterchangeCheckString(vi_, bufferSize, warning), noThrow,
                     __LINE__);
}

ViStatus IviWrapper::ClearInterchangeWarnings(int noThrow) {
    return checkStatus(Ivi_ClearInterchangeWarnings(vi_), noThrow, __LINE__);
}

ViStatus IviWrapper::ResetInterchangeCheck(int noThrow) {
    return checkStatus(Ivi_ResetInterchangeCheck(vi_), noThrow, __LINE__);
}

ViStatus IviWrapper::SetValInStringCallback(ViAttr attributeId, ViConstString value, int noThrow) {
    return checkStatus(Ivi_SetValInStringCallback(vi_, attributeId, value), noThrow, __LINE__);
}

// Needs no session, and parameterPosition is its only input. Its status still goes through the
// status rule, so a negative result throws unless noThrow is set.
ViStatus IviWrapper::ParamPositionError(ViInt32 parameterPosition, int noThrow) {
    return checkStatus(Ivi_ParamPositionError(parameterPosition), noThrow, __LINE__);
}

}  // namespace miivi
