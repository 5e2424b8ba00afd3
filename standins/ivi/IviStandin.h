/*
 * Test hooks of the stand-in IVI engine (libivi.so.2 of the test build, never installed). Usable
 * from C and C++; IviStandinCalls.h wraps the call log for C++ tests.
 *
 * What the stand-in does where the driver leaves the engine's behaviour open:
 * - Sessions: handles count up from 1 and are never reused, also across ivistandin_reset. The
 *   option string's Simulate (True/False/1/0, any case) sets IVI_ATTR_SIMULATE and its
 *   DriverSetup value (up to the next ",") becomes IVI_ATTR_DRIVER_SETUP; other items are
 *   ignored, later items win, an item without "=" or another Simulate value is refused.
 *   Ivi_Dispose acts at once, whoever holds the lock.
 * - Every attribute, channel and default-setup call takes the session lock for its duration, so
 *   inside a callback the lock depth counts that level too. The lock is waited for without a
 *   time limit.
 * - Attributes keep one value each (not one per channel), never cache what a read callback
 *   gives, and interpret neither flags, range tables nor compare precision. A read callback's
 *   value starts as the stored one; a positive callback result is returned as a warning. A
 *   second Add under an existing id is refused; inherent attributes can be deleted too.
 *   Ivi_SetValInStringCallback works only inside a read callback of that attribute.
 * - Channel names that the engine hands out stay valid until the session is disposed of.
 * - IVI_ATTR_PRIMARY_ERROR, IVI_ATTR_SECONDARY_ERROR and IVI_ATTR_ERROR_ELABORATION read the
 *   error information without clearing it, also for vi VI_NULL (the calling thread's); writing
 *   them writes it. vi VI_NULL has nothing else.
 * - Ivi_ApplyDefaultSetup, Ivi_InvalidateAllAttributes and Ivi_ResetInterchangeCheck change
 *   nothing (there are no defaults, no cache and no interchange state).
 */
#ifndef IVISTANDIN_H
#define IVISTANDIN_H

#include "miivi/IviEngine.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Codes of the stand-in engine. */
#define IVISTANDIN_ERROR_INVALID_SESSION ((ViStatus)0xBFFA1190)
#define IVISTANDIN_ERROR_NULL_POINTER ((ViStatus)0xBFFA0058)
#define IVISTANDIN_ERROR_BAD_PARAMETER ((ViStatus)0xBFFA000F)
#define IVISTANDIN_ERROR_UNKNOWN_ATTRIBUTE ((ViStatus)0xBFFA000C)
#define IVISTANDIN_ERROR_WRONG_TYPE ((ViStatus)0xBFFA0015)
#define IVISTANDIN_ERROR_UNKNOWN_CHANNEL ((ViStatus)0xBFFA0020)
#define IVISTANDIN_ERROR_OUT_OF_MEMORY ((ViStatus)0xBFFA0056)
#define IVISTANDIN_ERROR_INTERNAL ((ViStatus)0xBFFA0000)
/* Ivi_ParamPositionError(n) for n = 1 to 9 is this code plus n - 1. */
#define IVISTANDIN_ERROR_PARAMETER_1 ((ViStatus)0xBFFA1201)

/* Attribute value types. */
#define IVISTANDIN_TYPE_INT32 1
#define IVISTANDIN_TYPE_REAL64 2
#define IVISTANDIN_TYPE_STRING 3
#define IVISTANDIN_TYPE_BOOLEAN 4
#define IVISTANDIN_TYPE_SESSION 5
#define IVISTANDIN_TYPE_ADDR 6

/* Disposes of every session (waking threads that wait for a lock), empties the call log and
 * turns logging back on, clears the injected failures and the logical names, and clears the
 * calling thread's error information. */
void ivistandin_reset(void);

/* ---- Call log ------------------------------------------------------------------------------- */

/* Every engine call, in the order the calls began (a call made from a callback comes after the
 * call that ran the callback). */
typedef struct ivistandin_Call {
    ViSession vi;
    /* Also the index of GetNthChannelString and the position of ParamPositionError. */
    ViAttr attributeId;
    /* Option flags of an attribute access, attribute flags of an Add, the overwrite flag of
     * SetErrorInfo, the allow flag of BuildChannelTable, the incoming callerHasLock (-1 for
     * NULL). */
    ViInt32 flags;
    /* Of the calls with a text result. */
    ViInt32 bufferSize;
    /* Given to SetErrorInfo, or taken by GetErrorInfo. */
    ViStatus primaryError;
    ViStatus secondaryError;
    ViStatus result;
    /* A channel name was given (not NULL). */
    ViBoolean hasChannel;
    /* A value was given or delivered. */
    ViBoolean hasValue;
} ivistandin_Call;

/* Text parts of a logged call. */
#define IVISTANDIN_TEXT_FUNCTION 0 /* "Ivi_SetAttributeViInt32" ... */
#define IVISTANDIN_TEXT_CHANNEL 1
/* The value set, checked or added as default; the value, channel name or record delivered;
 * the channel list, the elaboration, the driver prefix or the resource name. Numbers are in
 * decimal, reals in their shortest exact form. */
#define IVISTANDIN_TEXT_VALUE 2
#define IVISTANDIN_TEXT_OPTION_STRING 3

ViInt32 ivistandin_callCount(void);
void ivistandin_clearCalls(void);
/* Whether engine calls are logged (VI_TRUE, the default, also after ivistandin_reset). A real
 * engine keeps no log: benchmarks turn it off so that it is not timed as the driver's work. */
void ivistandin_setCallLogging(ViBoolean logging);
/* IVISTANDIN_ERROR_BAD_PARAMETER for an index outside the log. */
ViStatus ivistandin_getCall(ViInt32 index, ivistandin_Call* call);
/* A text part under the engine's buffer rule. */
ViStatus ivistandin_getCallText(ViInt32 index, ViInt32 part, ViInt32 bufferSize, ViChar text[]);

/* ---- Failure injection ---------------------------------------------------------------------- */

/* The next count calls of the function (its full name, any session, any thread) answer code:
 * an error instead of doing anything, a warning in place of a success after doing its work.
 * count 0 cancels. Ivi_Simulating cannot fail. */
ViStatus ivistandin_failNext(ViConstString function, ViInt32 count, ViStatus code);

/* ---- Sessions ------------------------------------------------------------------------------- */

ViInt32 ivistandin_liveSessions(void);
/* Levels held on the session lock, by whichever thread; -1 for an unknown session. */
ViInt32 ivistandin_lockDepth(ViSession vi);
/* Threads waiting for the session lock; -1 for an unknown session. */
ViInt32 ivistandin_lockWaiters(ViSession vi);

/* ---- Channels ------------------------------------------------------------------------------- */

/* Makes virtualName (matched exactly) stand for physicalName; NULL physicalName removes it.
 * It survives a rebuilt channel table and resolves while its target is in the table. */
ViStatus ivistandin_setVirtualChannelName(ViSession vi, ViConstString virtualName,
                                          ViConstString physicalName);

/* ---- Records and logical names -------------------------------------------------------------- */

ViStatus ivistandin_queueCoercionRecord(ViSession vi, ViConstString record);
ViStatus ivistandin_queueInterchangeWarning(ViSession vi, ViConstString warning);
/* Records what Ivi_GetInfoFromResourceName resolves the logical name to; NULL resourceName
 * removes it. For a logical name the caller's own option string follows the recorded one. */
ViStatus ivistandin_setLogicalName(ViConstString logicalName, ViConstString resourceName,
                                   ViConstString optionString);

/* ---- Attributes, bypassing lock and callbacks ----------------------------------------------- */

typedef struct ivistandin_AttributeInfo {
    ViInt32 type; /* IVISTANDIN_TYPE_... */
    IviAttrFlags flags;
    ViBoolean hasReadCallback;
    ViBoolean hasWriteCallback;
} ivistandin_AttributeInfo;

ViStatus ivistandin_getAttributeInfo(ViSession vi, ViAttr attributeId,
                                     ivistandin_AttributeInfo* info);
ViStatus ivistandin_getAttributeName(ViSession vi, ViAttr attributeId, ViInt32 bufferSize,
                                     ViChar name[]);

ViStatus ivistandin_getRawInt32(ViSession vi, ViAttr attributeId, ViInt32* value);
ViStatus ivistandin_setRawInt32(ViSession vi, ViAttr attributeId, ViInt32 value);
ViStatus ivistandin_getRawReal64(ViSession vi, ViAttr attributeId, ViReal64* value);
ViStatus ivistandin_setRawReal64(ViSession vi, ViAttr attributeId, ViReal64 value);
ViStatus ivistandin_getRawBoolean(ViSession vi, ViAttr attributeId, ViBoolean* value);
ViStatus ivistandin_setRawBoolean(ViSession vi, ViAttr attributeId, ViBoolean value);
ViStatus ivistandin_getRawSession(ViSession vi, ViAttr attributeId, ViSession* value);
ViStatus ivistandin_setRawSession(ViSession vi, ViAttr attributeId, ViSession value);
/* The buffer rule of the engine. */
ViStatus ivistandin_getRawString(ViSession vi, ViAttr attributeId, ViInt32 bufferSize,
                                 ViChar value[]);
ViStatus ivistandin_setRawString(ViSession vi, ViAttr attributeId, ViConstString value);

#ifdef __cplusplus
}
#endif

#endif /* IVISTANDIN_H */
