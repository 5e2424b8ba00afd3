/*
 * Declares the concrete engine face: every operation of IviWrapperInterface forwarded to the
 * engine over one stored handle, plus typed helpers that call those operations with noThrow 0 so
 * that a failure throws. Statuses pass through private rules before reaching the caller.
 * checkStatus handles status operations: it leaves plain success and noThrow calls alone and hands
 * the rest to checkNonZero. checkSize handles the three operations whose positive answer is a
 * buffer size. Of the helpers, getStringAttribute alone takes the session lock.
 */
#pragma once

#include <string>

#include "miivi/iviwrapper/IviWrapperInterface.h"

namespace miivi {

// The engine face over one session handle, which it does not own: destroying a wrapper never
// disposes of the session. Handle 0 stands for no session. An engine error throws
// kzerr::Exception with the engine's code unless noThrow is set; a warning of a status operation
// is recorded with the engine's error information and returned.
class IviWrapper : public IviWrapperInterface {
public:
    // Built without a handle, vi_ is 0, the no-session value. Such a wrapper can still call
    // SpecificDriverNew, GetInfoFromResourceName and ParamPositionError, which take no session.
    IviWrapper() = default;
    // explicit, so a ViSession never becomes a wrapper by implicit conversion.
    explicit IviWrapper(ViSession vi) : vi_(vi) {}

    // Returns what the constructor stored; none of the engine operations assigns vi_, not even
    // SpecificDriverNew.
    ViSession getViSession() const override { return vi_; }

    ViStatus SpecificDriverNew(ViConstString driverPrefix, ViConstString optionString,
                               ViSession* newVi, int noThrow) override;
    ViStatus ApplyDefaultSetup(int noThrow) override;
    ViStatus Dispose(int noThrow) override;
    ViStatus LockSession(ViBoolean* callerHasLock, int noThrow) override;
    ViStatus UnlockSession(ViBoolean* callerHasLock, int noThrow) override;
    ViStatus BuildChannelTable(ViConstString channelList, ViBoolean allowUnlistedChannels,
                               ViAddr reserved, int noThrow) override;
    ViStatus CoerceChannelName(ViConstString channelName, ViConstString* coercedChannelName,
                               int noThrow) override;
    ViStatus GetNthChannelString(ViInt32 index, ViConstString* channelName, int noThrow) override;
    ViStatus GetUserChannelName(ViConstString channelName, ViConstString* userChannelName,
                                int noThrow) override;
    ViStatus DeleteAttribute(ViAttr attributeId, int noThrow) override;
    ViStatus AddAttributeViInt32(ViAttr attributeId, ViConstString name, ViInt32 defaultValue,
                                 IviAttrFlags flags, IviInt32ReadCallback readCallback,
                                 IviInt32WriteCallback writeCallback, IviRangeTablePtr rangeTable,
                                 int noThrow) override;
    ViStatus AddAttributeViReal64(ViAttr attributeId, ViConstString name, ViReal64 defaultValue,
                                  IviAttrFlags flags, IviReal64ReadCallback readCallback,
                                  IviReal64WriteCallback writeCallback, IviRangeTablePtr rangeTable,
                                  ViReal64 comparePrecision, int noThrow) override;
    ViStatus AddAttributeViString(ViAttr attributeId, ViConstString name,
                                  ViConstString defaultValue, IviAttrFlags flags,
                                  IviStringReadCallback readCallback,
                                  IviStringWriteCallback writeCallback, int noThrow) override;
    ViStatus AddAttributeViBoolean(ViAttr attributeId, ViConstString name, ViBoolean defaultValue,
                                   IviAttrFlags flags, IviBooleanReadCallback readCallback,
                                   IviBooleanWriteCallback writeCallback, int noThrow) override;
    ViStatus SetAttributeViInt32(ViConstString channelName, ViAttr attributeId, ViInt32 optionFlags,
                                 ViInt32 value, int noThrow) override;
    ViStatus SetAttributeViReal64(ViConstString channelName, ViAttr attributeId,
                                  ViInt32 optionFlags, ViReal64 value, int noThrow) override;
    ViStatus SetAttributeViString(ViConstString channelName, ViAttr attributeId,
                                  ViInt32 optionFlags, ViConstString value, int noThrow) override;
    ViStatus SetAttributeViBoolean(ViConstString channelName, ViAttr attributeId,
                                   ViInt32 optionFlags, ViBoolean value, int noThrow) override;
    ViStatus SetAttributeViSession(ViConstString channelName, ViAttr attributeId,
                                   ViInt32 optionFlags, ViSession value, int noThrow) override;
    ViStatus CheckAttributeViInt32(ViConstString channelName, ViAttr attributeId,
                                   ViInt32 optionFlags, ViInt32 value, int noThrow) override;
    ViStatus CheckAttributeViReal64(ViConstString channelName, ViAttr attributeId,
                                    ViInt32 optionFlags, ViReal64 value, int noThrow) override;
    ViStatus CheckAttributeViString(ViConstString channelName, ViAttr attributeId,
                                    ViInt32 optionFlags, ViConstString value, int noThrow) override;
    ViStatus CheckAttributeViBoolean(ViConstString channelName, ViAttr attributeId,
                                     ViInt32 optionFlags, ViBoolean value, int noThrow) override;
    ViStatus CheckAttributeViSession(ViConstString channelName, ViAttr attributeId,
                                     ViInt32 optionFlags, ViSession value, int noThrow) override;
    ViStatus GetAttributeViInt32(ViConstString channelName, ViAttr attributeId, ViInt32 optionFlags,
                                 ViInt32* value, int noThrow) override;
    ViStatus GetAttributeViReal64(ViConstString channelName, ViAttr attributeId,
                                  ViInt32 optionFlags, ViReal64* value, int noThrow) override;
    // Follows the size rule, not the status rule: with bufferSize 0 and a null array, the result
    // is the length to allocate, which getStringAttribute relies on.
    ViStatus GetAttributeViString(ViConstString channelName, ViAttr attributeId,
                                  ViInt32 optionFlags, ViInt32 bufferSize, ViChar value[],
                                  int noThrow) override;
    ViStatus GetAttributeViBoolean(ViConstString channelName, ViAttr attributeId,
                                   ViInt32 optionFlags, ViBoolean* value, int noThrow) override;
    ViStatus GetAttributeViSession(ViConstString channelName, ViAttr attributeId,
                                   ViInt32 optionFlags, ViSession* value, int noThrow) override;
    ViStatus InvalidateAllAttributes(int noThrow) override;
    ViStatus GetNextCoercionString(ViInt32 bufferSize, ViChar record[], int noThrow) override;
    ViStatus SetAttrReadCallbackViString(ViAttr attributeId, IviStringReadCallback readCallback,
                                         int noThrow) override;
    ViStatus SetAttrReadCallbackViBoolean(ViAttr attributeId, IviBooleanReadCallback readCallback,
                                          int noThrow) override;
    ViStatus SetAttrWriteCallbackViBoolean(ViAttr attributeId,
                                           IviBooleanWriteCallback writeCallback,
                                           int noThrow) override;
    // The one operation with neither a noThrow flag nor a status; its answer reaches the caller
    // unchecked.
    ViBoolean Simulating() override;
    ViStatus SetErrorInfo(ViBoolean overwrite, ViStatus primaryError, ViStatus secondaryError,
                          ViConstString elaboration, int noThrow) override;
    ViStatus GetErrorInfo(ViStatus* primaryError, ViStatus* secondaryError, ViChar elaboration[],
                          int noThrow) override;
    ViStatus ClearErrorInfo(int noThrow) override;
    // Takes no session, like SpecificDriverNew and ParamPositionError, yet a warning from it is
    // still recorded against vi_.
    ViStatus GetInfoFromResourceName(ViConstString resourceName, ViConstString optionString,
                                     ViChar newResourceName[], ViChar newOptionString[],
                                     ViBoolean* isLogicalName, int noThrow) override;
    ViStatus GetNextInterchangeCheckString(ViInt32 bufferSize, ViChar warning[],
                                           int noThrow) override;
    ViStatus ClearInterchangeWarnings(int noThrow) override;
    ViStatus ResetInterchangeCheck(int noThrow) override;
    ViStatus SetValInStringCallback(ViAttr attributeId, ViConstString value, int noThrow) override;
    ViStatus ParamPositionError(ViInt32 parameterPosition, int noThrow) override;

    // Adds a driver attribute; a failure to add throws.
    void addBooleanAttribute(ViAttr attributeId, ViConstString name, ViBoolean defaultValue,
                             IviAttrFlags flags, IviBooleanReadCallback readCallback,
                             IviBooleanWriteCallback writeCallback);
    // Like addBooleanAttribute, it passes noThrow 0 and drops the status. The caller learns of a
    // failure only by the exception, and a warning is recorded but never returned.
    void addInt32Attribute(ViAttr attributeId, ViConstString name, ViInt32 defaultValue,
                           IviAttrFlags flags, IviInt32ReadCallback readCallback,
                           IviInt32WriteCallback writeCallback, IviRangeTablePtr rangeTable);
    // comparePrecision travels to the engine with the other arguments; no check is made on it
    // here.
    void addReal64Attribute(ViAttr attributeId, ViConstString name, ViReal64 defaultValue,
                            IviAttrFlags flags, IviReal64ReadCallback readCallback,
                            IviReal64WriteCallback writeCallback, IviRangeTablePtr rangeTable,
                            ViReal64 comparePrecision);
    // defaultValue is a C string passed by pointer; the wrapper itself stores nothing of it.
    void addStringAttribute(ViAttr attributeId, ViConstString name, ViConstString defaultValue,
                            IviAttrFlags flags, IviStringReadCallback readCallback,
                            IviStringWriteCallback writeCallback);

    // A string attribute read whole: a size query and one read of that size, under the session
    // lock.
    void getStringAttribute(ViConstString channelName, ViAttr attributeId, ViInt32 optionFlags,
                            std::string& value);
    // Takes the value by const reference but hands the engine a copy by value. With noThrow 0,
    // errors throw and the status is discarded.
    void setInt32Attribute(ViConstString channelName, ViAttr attributeId, ViInt32 optionFlags,
                           const ViInt32& value);
    // Passes value.c_str(), so the engine receives a pointer tied to value's lifetime; noThrow is
    // 0, as for the other helpers.
    void setStringAttribute(ViConstString channelName, ViAttr attributeId, ViInt32 optionFlags,
                            const std::string& value);

private:
    // The status rule: the result, after throwing an error or recording a warning. Plain
    // success, the common answer, is decided here without a call.
    ViStatus checkStatus(ViStatus status, int noThrow, int line) const {
        // Examples: VI_SUCCESS returns at once with no call, and any status with noThrow 1 also
        // returns at once, unrecorded. With noThrow 0, a negative status goes to checkNonZero and
        // throws, while a positive one is recorded there and returned.
        return status == VI_SUCCESS || noThrow != 0 ? status : checkNonZero(status, line);
    }
    // The status rule for an error or a warning.
    ViStatus checkNonZero(ViStatus status, int line) const;
    // The size rule: a positive result is a size, never a warning.
    ViStatus checkSize(ViStatus status, int noThrow, int line) const;

    // The session handle every session-taking engine call receives first; 0 unless a constructor
    // was given one.
    ViSession vi_ = 0;
};

}  // namespace miivi
