/*
 * Declares the abstract engine face: pure virtual operations that IviWrapper implements and
 * IviSessionLock calls, so code holding an IviWrapperInterface reference works with any
 * implementation. Each operation returns the engine's status or, for the three string reads, a
 * size. Every one except Simulating and getViSession takes the noThrow flag last. Engine functions
 * that take a session appear here without that argument, because the implementation supplies its
 * own handle.
 */
#pragma once

#include "miivi/IviEngine.h"

namespace miivi {

// The one way into the IVI engine: one operation per engine function that the driver calls,
// with the engine's parameters after the session. Status and size-returning operations take a
// trailing noThrow flag; Simulating is forwarded as it is.
class IviWrapperInterface {
public:
    // Virtual, so an implementation can be destroyed through an interface pointer.
    virtual ~IviWrapperInterface() = default;

    // The handle the implementation forwards with each session call; IviWrapper answers 0 when it
    // holds none.
    virtual ViSession getViSession() const = 0;

    // Takes no session of its own: the new handle is written to newVi, and IviWrapper does not
    // adopt it.
    virtual ViStatus SpecificDriverNew(ViConstString driverPrefix, ViConstString optionString,
                                       ViSession* newVi, int noThrow) = 0;
    virtual ViStatus ApplyDefaultSetup(int noThrow) = 0;
    virtual ViStatus Dispose(int noThrow) = 0;
    // IviSessionLock calls this in its constructor and UnlockSession in its destructor, both with
    // noThrow 0 and the same callerHasLock pointer, which may be null.
    virtual ViStatus LockSession(ViBoolean* callerHasLock, int noThrow) = 0;
    virtual ViStatus UnlockSession(ViBoolean* callerHasLock, int noThrow) = 0;
    virtual ViStatus BuildChannelTable(ViConstString channelList, ViBoolean allowUnlistedChannels,
                                       ViAddr reserved, int noThrow) = 0;
    // The channel operations return names through ViConstString out pointers; IviWrapper only
    // passes those pointers through.
    virtual ViStatus CoerceChannelName(ViConstString channelName,
                                       ViConstString* coercedChannelName, int noThrow) = 0;
    virtual ViStatus GetNthChannelString(ViInt32 index, ViConstString* channelName,
                                         int noThrow) = 0;
    virtual ViStatus GetUserChannelName(ViConstString channelName,
                                        ViConstString* userChannelName, int noThrow) = 0;
    virtual ViStatus DeleteAttribute(ViAttr attributeId, int noThrow) = 0;
    virtual ViStatus AddAttributeViInt32(ViAttr attributeId, ViConstString name,
                                         ViInt32 defaultValue, IviAttrFlags flags,
                                         IviInt32ReadCallback readCallback,
                                         IviInt32WriteCallback writeCallback,
                                         IviRangeTablePtr rangeTable, int noThrow) = 0;
    virtual ViStatus AddAttributeViReal64(ViAttr attributeId, ViConstString name,
                                          ViReal64 defaultValue, IviAttrFlags flags,
                                          IviReal64ReadCallback readCallback,
                                          IviReal64WriteCallback writeCallback,
                                          IviRangeTablePtr rangeTable, ViReal64 comparePrecision,
                                          int noThrow) = 0;
    virtual ViStatus AddAttributeViString(ViAttr attributeId, ViConstString name,
                                          ViConstString defaultValue, IviAttrFlags flags,
                                          IviStringReadCallback readCallback,
                                          IviStringWriteCallback writeCallback, int noThrow) = 0;
    virtual ViStatus AddAttributeViBoolean(ViAttr attributeId, ViConstString name,
                                           ViBoolean defaultValue, IviAttrFlags flags,
                                           IviBooleanReadCallback readCallback,
                                           IviBooleanWriteCallback writeCallback,
                                           int noThrow) = 0;
    // Set, Check and Get take channelName, attributeId and optionFlags in the engine's order, then
    // the value or the place to put it.
    virtual ViStatus SetAttributeViInt32(ViConstString channelName, ViAttr attributeId,
                                         ViInt32 optionFlags, ViInt32 value, int noThrow) = 0;
    virtual ViStatus SetAttributeViReal64(ViConstString channelName, ViAttr attributeId,
                                          ViInt32 optionFlags, ViReal64 value, int noThrow) = 0;
    virtual ViStatus SetAttributeViString(ViConstString channelName, ViAttr attributeId,
                                          ViInt32 optionFlags, ViConstString value,
                                          int noThrow) = 0;
    virtual ViStatus SetAttributeViBoolean(ViConstString channelName, ViAttr attributeId,
                                           ViInt32 optionFlags, ViBoolean value, int noThrow) = 0;
    virtual ViStatus SetAttributeViSession(ViConstString channelName, ViAttr attributeId,
                                           ViInt32 optionFlags, ViSession value, int noThrow) = 0;
    virtual ViStatus CheckAttributeViInt32(ViConstString channelName, ViAttr attributeId,
                                           ViInt32 optionFlags, ViInt32 value, int noThrow) = 0;
    virtual ViStatus CheckAttributeViReal64(ViConstString channelName, ViAttr attributeId,
                                            ViInt32 optionFlags, ViReal64 value, int noThrow) = 0;
    virtual ViStatus CheckAttributeViString(ViConstString channelName, ViAttr attributeId,
                                            ViInt32 optionFlags, ViConstString value,
                                            int noThrow) = 0;
    virtual ViStatus CheckAttributeViBoolean(ViConstString channelName, ViAttr attributeId,
                                             ViInt32 optionFlags, ViBoolean value,
                                             int noThrow) = 0;
    virtual ViStatus CheckAttributeViSession(ViConstString channelName, ViAttr attributeId,
                                             ViInt32 optionFlags, ViSession value,
                                             int noThrow) = 0;
    virtual ViStatus GetAttributeViInt32(ViConstString channelName, ViAttr attributeId,
                                         ViInt32 optionFlags, ViInt32* value, int noThrow) = 0;
    virtual ViStatus GetAttributeViReal64(ViConstString channelName, ViAttr attributeId,
                                          ViInt32 optionFlags, ViReal64* value, int noThrow) = 0;
    // A positive result is the needed buffer size, never recorded as a warning.
    virtual ViStatus GetAttributeViString(ViConstString channelName, ViAttr attributeId,
                                          ViInt32 optionFlags, ViInt32 bufferSize, ViChar value[],
                                          int noThrow) = 0;
    virtual ViStatus GetAttributeViBoolean(ViConstString channelName, ViAttr attributeId,
                                           ViInt32 optionFlags, ViBoolean* value, int noThrow) = 0;
    virtual ViStatus GetAttributeViSession(ViConstString channelName, ViAttr attributeId,
                                           ViInt32 optionFlags, ViSession* value, int noThrow) = 0;
    virtual ViStatus InvalidateAllAttributes(int noThrow) = 0;
    // A positive result is the needed buffer size.
    virtual ViStatus GetNextCoercionString(ViInt32 bufferSize, ViChar record[], int noThrow) = 0;
    // Only these three callback setters are declared, so no other attribute type can have a
    // callback changed through this face.
    virtual ViStatus SetAttrReadCallbackViString(ViAttr attributeId,
                                                 IviStringReadCallback readCallback,
                                                 int noThrow) = 0;
    virtual ViStatus SetAttrReadCallbackViBoolean(ViAttr attributeId,
                                                  IviBooleanReadCallback readCallback,
                                                  int noThrow) = 0;
    virtual ViStatus SetAttrWriteCallbackViBoolean(ViAttr attributeId,
                                                   IviBooleanWriteCallback writeCallback,
                                                   int noThrow) = 0;
    // No noThrow and no status: the answer is the engine's boolean, and IviWrapper applies no rule
    // to it.
    virtual ViBoolean Simulating() = 0;
    // In IviWrapper this goes through the status rule. checkNonZero records warnings by calling
    // the engine directly rather than through this operation, so an override here does not see
    // them.
    virtual ViStatus SetErrorInfo(ViBoolean overwrite, ViStatus primaryError,
                                  ViStatus secondaryError, ViConstString elaboration,
                                  int noThrow) = 0;
    virtual ViStatus GetErrorInfo(ViStatus* primaryError, ViStatus* secondaryError,
                                  ViChar elaboration[], int noThrow) = 0;
    virtual ViStatus ClearErrorInfo(int noThrow) = 0;
    // Takes no session; the resolved resource name and option string are written to the caller's
    // arrays.
    virtual ViStatus GetInfoFromResourceName(ViConstString resourceName,
                                             ViConstString optionString,
                                             ViChar newResourceName[], ViChar newOptionString[],
                                             ViBoolean* isLogicalName, int noThrow) = 0;
    // A positive result is the needed buffer size.
    virtual ViStatus GetNextInterchangeCheckString(ViInt32 bufferSize, ViChar warning[],
                                                   int noThrow) = 0;
    virtual ViStatus ClearInterchangeWarnings(int noThrow) = 0;
    virtual ViStatus ResetInterchangeCheck(int noThrow) = 0;
    virtual ViStatus SetValInStringCallback(ViAttr attributeId, ViConstString value,
                                            int noThrow) = 0;
    // Takes no session; in IviWrapper its status still goes through the status rule like every
    // other operation.
    virtual ViStatus ParamPositionError(ViInt32 parameterPosition, int noThrow) = 0;
};

}  // namespace miivi
