/*
 * The driver's declarations of the outside IVI engine (libivi.so.2): its value types, the engine
 * functions the driver calls, the callback types of attributes and the inherent attributes it
 * reaches. Usable from C and C++. Only the engine face includes it (and the tests' stand-in
 * engine, which implements it).
 *
 * Conventions of the engine:
 * - Functions return a ViStatus: 0 success, positive a warning, negative an error.
 * - Text results follow (bufferSize, buffer): size 0 asks for the needed size (length plus one),
 *   which is returned; a shorter buffer receives the cut text and the needed size is returned;
 *   a negative size declares the buffer large enough for the whole text.
 * - Names that the engine hands out (ViConstString*) belong to the engine session and stay valid
 *   until it is disposed of.
 */
#ifndef MIIVI_IVIENGINE_H
#define MIIVI_IVIENGINE_H

#include <stdint.h>

/* The value types are those of the driver's public interface. */
#include "kzvitypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Attribute flags, passed to the engine as they are. */
typedef ViInt32 IviAttrFlags;
/* Range tables are the engine's; the driver only ever passes none (NULL). */
typedef struct IviRangeTable* IviRangeTablePtr;

/* Attribute callbacks: the session, its I/O session, the channel name (NULL for none), the
 * attribute id and the value or where to store it. A negative result fails the attribute call. */
typedef ViStatus (*IviInt32ReadCallback)(ViSession vi, ViSession io, ViConstString channelName,
                                         ViAttr attributeId, ViInt32* value);
typedef ViStatus (*IviInt32WriteCallback)(ViSession vi, ViSession io, ViConstString channelName,
                                          ViAttr attributeId, ViInt32 value);
typedef ViStatus (*IviReal64ReadCallback)(ViSession vi, ViSession io, ViConstString channelName,
                                          ViAttr attributeId, ViReal64* value);
typedef ViStatus (*IviReal64WriteCallback)(ViSession vi, ViSession io, ViConstString channelName,
                                           ViAttr attributeId, ViReal64 value);
typedef ViStatus (*IviBooleanReadCallback)(ViSession vi, ViSession io, ViConstString channelName,
                                           ViAttr attributeId, ViBoolean* value);
typedef ViStatus (*IviBooleanWriteCallback)(ViSession vi, ViSession io, ViConstString channelName,
                                            ViAttr attributeId, ViBoolean value);
/* A string read callback receives the engine's cached value and hands the value it reads to the
 * engine with Ivi_SetValInStringCallback. */
typedef ViStatus (*IviStringReadCallback)(ViSession vi, ViSession io, ViConstString channelName,
                                          ViAttr attributeId, ViConstString cacheValue);
typedef ViStatus (*IviStringWriteCallback)(ViSession vi, ViSession io, ViConstString channelName,
                                           ViAttr attributeId, ViConstString value);

/* Inherent attributes that the driver reaches. */
#define IVI_ATTR_SIMULATE 1050005
#define IVI_ATTR_DRIVER_SETUP 1050007
#define IVI_ATTR_PRIMARY_ERROR 1050101
#define IVI_ATTR_SECONDARY_ERROR 1050102
#define IVI_ATTR_ERROR_ELABORATION 1050103
#define IVI_ATTR_CHANNEL_COUNT 1050203
#define IVI_ATTR_IO_RESOURCE_DESCRIPTOR 1050304
#define IVI_ATTR_SUPPORTED_INSTRUMENT_MODELS 1050327
#define IVI_ATTR_GROUP_CAPABILITIES 1050401
#define IVI_ATTR_INSTRUMENT_MANUFACTURER 1050511
#define IVI_ATTR_INSTRUMENT_MODEL 1050512
#define IVI_ATTR_SPECIFIC_DRIVER_VENDOR 1050513
#define IVI_ATTR_SPECIFIC_DRIVER_DESCRIPTION 1050514
#define IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MAJOR_VERSION 1050515
#define IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MINOR_VERSION 1050516
#define IVI_ATTR_SPECIFIC_DRIVER_REVISION 1050551

/* The option-string and resource-name buffers of Ivi_GetInfoFromResourceName. */
#define IVI_RESOURCE_BUFFER_SIZE 256
/* The elaboration buffer of Ivi_GetErrorInfo; IVI_ATTR_ERROR_ELABORATION holds at most this many
 * bytes with its NUL. */
#define IVI_ELABORATION_BUFFER_SIZE 1024

/* ---- Sessions ------------------------------------------------------------------------------- */

/* Creates an engine session for the driver with the prefix. The option string holds
 * "Name=Value" items separated by ",", among them Simulate and DriverSetup. */
ViStatus Ivi_SpecificDriverNew(ViConstString driverPrefix, ViConstString optionString,
                               ViSession* newVi);
ViStatus Ivi_ApplyDefaultSetup(ViSession vi);
ViStatus Ivi_Dispose(ViSession vi);
/* The session lock, re-entrant for the thread that holds it; each unlock releases one level.
 * With a callerHasLock flag, locking when it holds VI_TRUE and unlocking when it holds VI_FALSE
 * do nothing; otherwise the call acts and sets the flag. */
ViStatus Ivi_LockSession(ViSession vi, ViBoolean* callerHasLock);
ViStatus Ivi_UnlockSession(ViSession vi, ViBoolean* callerHasLock);
/* Whether the session simulates; VI_FALSE for an unknown session. */
ViBoolean Ivi_Simulating(ViSession vi);
/* Resolves a logical name: the resource name and option string that it stands for go into the
 * two buffers of IVI_RESOURCE_BUFFER_SIZE bytes, and *isLogicalName tells whether it was one. */
ViStatus Ivi_GetInfoFromResourceName(ViConstString resourceName, ViConstString optionString,
                                     ViChar newResourceName[], ViChar newOptionString[],
                                     ViBoolean* isLogicalName);

/* ---- Channels ------------------------------------------------------------------------------- */

ViStatus Ivi_BuildChannelTable(ViSession vi, ViConstString channelList,
                               ViBoolean allowUnlistedChannels, ViAddr reserved);
ViStatus Ivi_CoerceChannelName(ViSession vi, ViConstString channelName,
                               ViConstString* coercedChannelName);
/* index counts from 1. */
ViStatus Ivi_GetNthChannelString(ViSession vi, ViInt32 index, ViConstString* channelName);
ViStatus Ivi_GetUserChannelName(ViSession vi, ViConstString channelName,
                                ViConstString* userChannelName);

/* ---- Attributes ----------------------------------------------------------------------------- */

ViStatus Ivi_AddAttributeViInt32(ViSession vi, ViAttr attributeId, ViConstString name,
                                 ViInt32 defaultValue, IviAttrFlags flags,
                                 IviInt32ReadCallback readCallback,
                                 IviInt32WriteCallback writeCallback, IviRangeTablePtr rangeTable);
ViStatus Ivi_AddAttributeViReal64(ViSession vi, ViAttr attributeId, ViConstString name,
                                  ViReal64 defaultValue, IviAttrFlags flags,
                                  IviReal64ReadCallback readCallback,
                                  IviReal64WriteCallback writeCallback, IviRangeTablePtr rangeTable,
                                  ViReal64 comparePrecision);
ViStatus Ivi_AddAttributeViString(ViSession vi, ViAttr attributeId, ViConstString name,
                                  ViConstString defaultValue, IviAttrFlags flags,
                                  IviStringReadCallback readCallback,
                                  IviStringWriteCallback writeCallback);
ViStatus Ivi_AddAttributeViBoolean(ViSession vi, ViAttr attributeId, ViConstString name,
                                   ViBoolean defaultValue, IviAttrFlags flags,
                                   IviBooleanReadCallback readCallback,
                                   IviBooleanWriteCallback writeCallback);
ViStatus Ivi_DeleteAttribute(ViSession vi, ViAttr attributeId);

ViStatus Ivi_SetAttrReadCallbackViString(ViSession vi, ViAttr attributeId,
                                         IviStringReadCallback readCallback);
ViStatus Ivi_SetAttrReadCallbackViBoolean(ViSession vi, ViAttr attributeId,
                                          IviBooleanReadCallback readCallback);
ViStatus Ivi_SetAttrWriteCallbackViBoolean(ViSession vi, ViAttr attributeId,
                                           IviBooleanWriteCallback writeCallback);

ViStatus Ivi_SetAttributeViInt32(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                 ViInt32 optionFlags, ViInt32 value);
ViStatus Ivi_SetAttributeViReal64(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                  ViInt32 optionFlags, ViReal64 value);
ViStatus Ivi_SetAttributeViString(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                  ViInt32 optionFlags, ViConstString value);
ViStatus Ivi_SetAttributeViBoolean(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                   ViInt32 optionFlags, ViBoolean value);
ViStatus Ivi_SetAttributeViSession(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                   ViInt32 optionFlags, ViSession value);

ViStatus Ivi_CheckAttributeViInt32(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                   ViInt32 optionFlags, ViInt32 value);
ViStatus Ivi_CheckAttributeViReal64(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                    ViInt32 optionFlags, ViReal64 value);
ViStatus Ivi_CheckAttributeViString(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                    ViInt32 optionFlags, ViConstString value);
ViStatus Ivi_CheckAttributeViBoolean(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                     ViInt32 optionFlags, ViBoolean value);
ViStatus Ivi_CheckAttributeViSession(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                     ViInt32 optionFlags, ViSession value);

ViStatus Ivi_GetAttributeViInt32(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                 ViInt32 optionFlags, ViInt32* value);
ViStatus Ivi_GetAttributeViReal64(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                  ViInt32 optionFlags, ViReal64* value);
/* The buffer rule above; a positive result is the needed size. */
ViStatus Ivi_GetAttributeViString(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                  ViInt32 optionFlags, ViInt32 bufferSize, ViChar value[]);
ViStatus Ivi_GetAttributeViBoolean(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                   ViInt32 optionFlags, ViBoolean* value);
ViStatus Ivi_GetAttributeViSession(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                   ViInt32 optionFlags, ViSession* value);

ViStatus Ivi_InvalidateAllAttributes(ViSession vi);
/* Called by a string read callback to hand the value it read to the engine. */
ViStatus Ivi_SetValInStringCallback(ViSession vi, ViAttr attributeId, ViConstString value);

/* ---- Coercion and interchange records ------------------------------------------------------- */

/* The buffer rule above; a record leaves the queue only when it was delivered whole. */
ViStatus Ivi_GetNextCoercionString(ViSession vi, ViInt32 bufferSize, ViChar record[]);
ViStatus Ivi_GetNextInterchangeCheckString(ViSession vi, ViInt32 bufferSize, ViChar warning[]);
ViStatus Ivi_ClearInterchangeWarnings(ViSession vi);
ViStatus Ivi_ResetInterchangeCheck(ViSession vi);

/* ---- Error information ---------------------------------------------------------------------- */

/* The error information of a session, or of the calling thread for vi VI_NULL. With overwrite
 * VI_FALSE a warning replaces success, an error replaces a warning and nothing replaces an
 * error. */
ViStatus Ivi_SetErrorInfo(ViSession vi, ViBoolean overwrite, ViStatus primaryError,
                          ViStatus secondaryError, ViConstString elaboration);
/* Returns and clears; each output may be NULL, elaboration has IVI_ELABORATION_BUFFER_SIZE
 * bytes. */
ViStatus Ivi_GetErrorInfo(ViSession vi, ViStatus* primaryError, ViStatus* secondaryError,
                          ViChar elaboration[]);
ViStatus Ivi_ClearErrorInfo(ViSession vi);
/* The code that stands for an invalid parameter at position 1 to 9. */
ViStatus Ivi_ParamPositionError(ViInt32 parameterPosition);

#ifdef __cplusplus
}
#endif

#endif /* MIIVI_IVIENGINE_H */
