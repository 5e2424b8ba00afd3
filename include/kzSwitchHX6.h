/*
 * Public interface of libkzswitchHX6, the IVI-C specific driver (IviSwtch class) of the kz switch
 * modules. Usable alone, from C89 on and from C++.
 *
 * Conventions:
 * - Every function returns a ViStatus: 0 for success, a positive warning, or a negative error.
 *   The functions on an IVI session record a failure's text, in the session's message language,
 *   with the session's error information (the init functions with that of VI_NULL); read it with
 *   kzSwitchHX6_GetError. That information keeps the FIRST error recorded until GetError reads
 *   it with a buffer or ClearError clears it: a later failure records nothing there, though the
 *   function still returns its own code.
 * - Text results follow (bufferSize, buffer): size 0 asks for the needed size (length plus one),
 *   which is returned; a shorter buffer receives the cut, NUL-ended text. The message buffers of
 *   error_message, self_test and revision_query hold 256 bytes.
 * - Channel names are those of the session's channel table; a path joins channel names with
 *   "->", and a list separates paths (or relay names) with ",". Relay actions: 20 open,
 *   21 close. Relay positions: 10 open, 11 closed.
 * - The functions without an IVI session name the module by its resource name; the GD_ ones,
 *   for the graphical programming host, write a failure's text into the host string handle
 *   given last.
 */
#ifndef KZSWITCHHX6_H
#define KZSWITCHHX6_H

#include "kzvitypes.h"

#if defined(__GNUC__)
#define KZSWITCHHX6_API __attribute__((visibility("default")))
#else
#define KZSWITCHHX6_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* String of the graphical host: `count` bytes in the host's encoding, not NUL-ended. */
typedef struct kzSwitchHX6_HostString {
    ViInt32 count;
    unsigned char bytes[1];
} kzSwitchHX6_HostString;
typedef kzSwitchHX6_HostString** kzSwitchHX6_HostStringHandle;

/* ---- Attributes of the driver ---------------------------------------------------------------- */

#ifndef KZSWITCH_ATTR_IS_SOURCE_CHANNEL
#define KZSWITCH_ATTR_IS_SOURCE_CHANNEL 1250001 /* ViBoolean */
#endif
#ifndef KZSWITCH_ATTR_IS_DEBOUNCED
#define KZSWITCH_ATTR_IS_DEBOUNCED 1250002 /* ViBoolean */
#endif
#ifndef KZSWITCH_ATTR_IS_CONFIGURATION_CHANNEL
#define KZSWITCH_ATTR_IS_CONFIGURATION_CHANNEL 1250003 /* ViBoolean */
#endif
/* 1250004 to 1250017 concern the whole module: with no channel name, Get and Set use the
 * session's default channel. */
#ifndef KZSWITCH_ATTR_SETTLING_TIME
#define KZSWITCH_ATTR_SETTLING_TIME 1250004 /* ViReal64 */
#endif
#ifndef KZSWITCH_ATTR_BANDWIDTH
#define KZSWITCH_ATTR_BANDWIDTH 1250005 /* ViReal64 */
#endif
#ifndef KZSWITCH_ATTR_MAX_DC_VOLTAGE
#define KZSWITCH_ATTR_MAX_DC_VOLTAGE 1250006 /* ViReal64 */
#endif
#ifndef KZSWITCH_ATTR_MAX_AC_VOLTAGE
#define KZSWITCH_ATTR_MAX_AC_VOLTAGE 1250007 /* ViReal64 */
#endif
#ifndef KZSWITCH_ATTR_MAX_SWITCHING_DC_CURRENT
#define KZSWITCH_ATTR_MAX_SWITCHING_DC_CURRENT 1250008 /* ViReal64 */
#endif
#ifndef KZSWITCH_ATTR_MAX_SWITCHING_AC_CURRENT
#define KZSWITCH_ATTR_MAX_SWITCHING_AC_CURRENT 1250009 /* ViReal64 */
#endif
#ifndef KZSWITCH_ATTR_MAX_CARRY_DC_CURRENT
#define KZSWITCH_ATTR_MAX_CARRY_DC_CURRENT 1250010 /* ViReal64 */
#endif
#ifndef KZSWITCH_ATTR_MAX_CARRY_AC_CURRENT
#define KZSWITCH_ATTR_MAX_CARRY_AC_CURRENT 1250011 /* ViReal64 */
#endif
#ifndef KZSWITCH_ATTR_MAX_SWITCHING_DC_POWER
#define KZSWITCH_ATTR_MAX_SWITCHING_DC_POWER 1250012 /* ViReal64 */
#endif
#ifndef KZSWITCH_ATTR_MAX_SWITCHING_AC_POWER
#define KZSWITCH_ATTR_MAX_SWITCHING_AC_POWER 1250013 /* ViReal64 */
#endif
#ifndef KZSWITCH_ATTR_MAX_CARRY_DC_POWER
#define KZSWITCH_ATTR_MAX_CARRY_DC_POWER 1250014 /* ViReal64 */
#endif
#ifndef KZSWITCH_ATTR_MAX_CARRY_AC_POWER
#define KZSWITCH_ATTR_MAX_CARRY_AC_POWER 1250015 /* ViReal64 */
#endif
#ifndef KZSWITCH_ATTR_CHARACTERISTIC_IMPEDANCE
#define KZSWITCH_ATTR_CHARACTERISTIC_IMPEDANCE 1250016 /* ViReal64 */
#endif
#ifndef KZSWITCH_ATTR_WIRE_MODE
#define KZSWITCH_ATTR_WIRE_MODE 1250017 /* ViInt32 */
#endif
#ifndef KZSWITCH_ATTR_NUM_OF_ROWS
#define KZSWITCH_ATTR_NUM_OF_ROWS 1250018 /* ViInt32 */
#endif
#ifndef KZSWITCH_ATTR_NUM_OF_COLUMNS
#define KZSWITCH_ATTR_NUM_OF_COLUMNS 1250019 /* ViInt32 */
#endif
#ifndef KZSWITCH_ATTR_NUMBER_OF_RELAYS
#define KZSWITCH_ATTR_NUMBER_OF_RELAYS 1150014 /* ViInt32 */
#endif
#ifndef KZSWITCH_ATTR_SERIAL_NUMBER
#define KZSWITCH_ATTR_SERIAL_NUMBER 1150015 /* ViString */
#endif
#ifndef KZSWITCH_ATTR_TEMPERATURE
#define KZSWITCH_ATTR_TEMPERATURE 1150019 /* ViReal64 */
#endif
#ifndef KZSWITCH_ATTR_INFINITE_POWER_BUDGET
#define KZSWITCH_ATTR_INFINITE_POWER_BUDGET 1200247 /* ViBoolean */
#endif

/* ---- Initialisation and close ---------------------------------------------------------------- */

/* resourceName: a logical name or a module's name in the system configuration; empty with
 * simulation for a module of the DriverSetup's topology. idQuery is ignored; the module is
 * reset only when resetDevice is VI_TRUE. *vi is 0 after a failure. */
KZSWITCHHX6_API ViStatus kzSwitchHX6_init(ViRsrc resourceName, ViBoolean idQuery,
                                          ViBoolean resetDevice, ViSession* vi);
/* optionString: "Simulate=...,DriverSetup=Topology:<topology>;Language:<code>" and the engine's
 * other options. */
KZSWITCHHX6_API ViStatus kzSwitchHX6_InitWithOptions(ViRsrc resourceName, ViBoolean idQuery,
                                                     ViBoolean resetDevice,
                                                     ViConstString optionString, ViSession* vi);
KZSWITCHHX6_API ViStatus kzSwitchHX6_InitWithOptionsForROSK(ViRsrc resourceName,
                                                            ViBoolean idQuery,
                                                            ViBoolean resetDevice,
                                                            ViConstString optionString,
                                                            ViSession* vi);
/* topology: "<model>/<topology>", or empty for the module's configured topology. */
KZSWITCHHX6_API ViStatus kzSwitchHX6_InitWithTopology(ViRsrc resourceName, ViConstString topology,
                                                      ViBoolean simulate, ViBoolean resetDevice,
                                                      ViSession* vi);
KZSWITCHHX6_API ViStatus kzSwitchHX6_close(ViSession vi);
/* For the IVI class driver, on an engine session that it created and disposes of itself. */
KZSWITCHHX6_API ViStatus kzSwitchHX6_IviInit(ViRsrc resourceName, ViBoolean idQuery,
                                             ViBoolean resetDevice, ViSession vi);
KZSWITCHHX6_API ViStatus kzSwitchHX6_IviClose(ViSession vi);
/* The function that closes a session of this process which a newer session displaces
 * (kzSwitchHX6_close until replaced). */
KZSWITCHHX6_API ViStatus kzSwitchHX6_SetCloseFunctionPointer(
    ViStatus (*closeFunction)(ViSession vi));
/* The graphical host's forms: a failure's text goes into errorDescription. */
KZSWITCHHX6_API ViStatus GD_kzSwitchHX6_init(ViRsrc resourceName, ViBoolean idQuery,
                                             ViBoolean resetDevice, ViSession* vi,
                                             ViInt32 errorBufferSize, ViChar errorDescription[]);
KZSWITCHHX6_API ViStatus GD_kzSwitchHX6_InitWithOptions(ViRsrc resourceName, ViBoolean idQuery,
                                                        ViBoolean resetDevice,
                                                        ViConstString optionString, ViSession* vi,
                                                        ViInt32 errorBufferSize,
                                                        ViChar errorDescription[]);
KZSWITCHHX6_API ViStatus GD_kzSwitchHX6_InitWithTopology(ViRsrc resourceName,
                                                         ViConstString topology,
                                                         ViBoolean simulate, ViBoolean resetDevice,
                                                         ViSession* vi, ViInt32 errorBufferSize,
                                                         ViChar errorDescription[]);
KZSWITCHHX6_API ViStatus GD_kzSwitchHX6_close(ViSession vi, ViInt32 errorBufferSize,
                                              ViChar errorDescription[]);

/* ---- Switching and relays -------------------------------------------------------------------- */

KZSWITCHHX6_API ViStatus kzSwitchHX6_Connect(ViSession vi, ViConstString channel1,
                                             ViConstString channel2);
KZSWITCHHX6_API ViStatus kzSwitchHX6_ConnectMultiple(ViSession vi, ViConstString connectionList);
KZSWITCHHX6_API ViStatus kzSwitchHX6_Disconnect(ViSession vi, ViConstString channel1,
                                                ViConstString channel2);
KZSWITCHHX6_API ViStatus kzSwitchHX6_DisconnectMultiple(ViSession vi,
                                                        ViConstString disconnectionList);
KZSWITCHHX6_API ViStatus kzSwitchHX6_DisconnectAll(ViSession vi);
KZSWITCHHX6_API ViStatus kzSwitchHX6_Disable(ViSession vi);
/* Returns the needed size when it exceeds bufferSize, else 0. */
KZSWITCHHX6_API ViStatus kzSwitchHX6_GetPath(ViSession vi, ViConstString channel1,
                                             ViConstString channel2, ViInt32 bufferSize,
                                             ViChar pathList[]);
KZSWITCHHX6_API ViStatus kzSwitchHX6_SetPath(ViSession vi, ViConstString pathList);
KZSWITCHHX6_API ViStatus kzSwitchHX6_CanConnect(ViSession vi, ViConstString channel1,
                                                ViConstString channel2, ViInt32* pathCapability);
KZSWITCHHX6_API ViStatus kzSwitchHX6_IsDebounced(ViSession vi, ViBoolean* isDebounced);
KZSWITCHHX6_API ViStatus kzSwitchHX6_WaitForDebounce(ViSession vi, ViInt32 maximumTimeMs);
/* index counts from 1. Returns the needed size when the buffer is too small (and writes
 * nothing), else 0. */
KZSWITCHHX6_API ViStatus kzSwitchHX6_GetChannelName(ViSession vi, ViInt32 index,
                                                    ViInt32 bufferSize, ViChar channelName[]);
KZSWITCHHX6_API ViStatus kzSwitchHX6_GetRelayName(ViSession vi, ViInt32 index,
                                                  ViInt32 relayNameBufferSize,
                                                  ViChar relayNameBuffer[]);
KZSWITCHHX6_API ViStatus kzSwitchHX6_GetRelayCount(ViSession vi, ViConstString relayName,
                                                   ViInt32* relayCount);
KZSWITCHHX6_API ViStatus kzSwitchHX6_GetRelayPosition(ViSession vi, ViConstString relayName,
                                                      ViInt32* relayPosition);
/* relayName may list several relays. */
KZSWITCHHX6_API ViStatus kzSwitchHX6_RelayControl(ViSession vi, ViConstString relayName,
                                                  ViInt32 relayAction);

/* ---- Attributes ------------------------------------------------------------------------------ */

KZSWITCHHX6_API ViStatus kzSwitchHX6_GetAttributeViInt32(ViSession vi, ViConstString channelName,
                                                         ViAttr attributeId,
                                                         ViInt32* attributeValue);
KZSWITCHHX6_API ViStatus kzSwitchHX6_GetAttributeViReal64(ViSession vi, ViConstString channelName,
                                                          ViAttr attributeId,
                                                          ViReal64* attributeValue);
/* Returns the needed size when it is asked for or exceeds bufferSize. */
KZSWITCHHX6_API ViStatus kzSwitchHX6_GetAttributeViString(ViSession vi, ViConstString channelName,
                                                          ViAttr attributeId, ViInt32 bufferSize,
                                                          ViChar attributeValue[]);
KZSWITCHHX6_API ViStatus kzSwitchHX6_GetAttributeViSession(ViSession vi,
                                                           ViConstString channelName,
                                                           ViAttr attributeId,
                                                           ViSession* attributeValue);
KZSWITCHHX6_API ViStatus kzSwitchHX6_GetAttributeViBoolean(ViSession vi,
                                                           ViConstString channelName,
                                                           ViAttr attributeId,
                                                           ViBoolean* attributeValue);
KZSWITCHHX6_API ViStatus kzSwitchHX6_SetAttributeViInt32(ViSession vi, ViConstString channelName,
                                                         ViAttr attributeId,
                                                         ViInt32 attributeValue);
KZSWITCHHX6_API ViStatus kzSwitchHX6_SetAttributeViReal64(ViSession vi, ViConstString channelName,
                                                          ViAttr attributeId,
                                                          ViReal64 attributeValue);
KZSWITCHHX6_API ViStatus kzSwitchHX6_SetAttributeViString(ViSession vi, ViConstString channelName,
                                                          ViAttr attributeId,
                                                          ViConstString attributeValue);
KZSWITCHHX6_API ViStatus kzSwitchHX6_SetAttributeViSession(ViSession vi,
                                                           ViConstString channelName,
                                                           ViAttr attributeId,
                                                           ViSession attributeValue);
KZSWITCHHX6_API ViStatus kzSwitchHX6_SetAttributeViBoolean(ViSession vi,
                                                           ViConstString channelName,
                                                           ViAttr attributeId,
                                                           ViBoolean attributeValue);
KZSWITCHHX6_API ViStatus kzSwitchHX6_CheckAttributeViInt32(ViSession vi,
                                                           ViConstString channelName,
                                                           ViAttr attributeId,
                                                           ViInt32 attributeValue);
KZSWITCHHX6_API ViStatus kzSwitchHX6_CheckAttributeViReal64(ViSession vi,
                                                            ViConstString channelName,
                                                            ViAttr attributeId,
                                                            ViReal64 attributeValue);
KZSWITCHHX6_API ViStatus kzSwitchHX6_CheckAttributeViString(ViSession vi,
                                                            ViConstString channelName,
                                                            ViAttr attributeId,
                                                            ViConstString attributeValue);
KZSWITCHHX6_API ViStatus kzSwitchHX6_CheckAttributeViSession(ViSession vi,
                                                             ViConstString channelName,
                                                             ViAttr attributeId,
                                                             ViSession attributeValue);
KZSWITCHHX6_API ViStatus kzSwitchHX6_CheckAttributeViBoolean(ViSession vi,
                                                             ViConstString channelName,
                                                             ViAttr attributeId,
                                                             ViBoolean attributeValue);
KZSWITCHHX6_API ViStatus kzSwitchHX6_InvalidateAllAttributes(ViSession vi);

/* ---- Errors and utilities -------------------------------------------------------------------- */

/* Not supported by the modules: *errorCode 0, an empty message and the warning 0x3FFC0104. */
KZSWITCHHX6_API ViStatus kzSwitchHX6_error_query(ViSession vi, ViInt32* errorCode,
                                                 ViChar errorMessage[]);
KZSWITCHHX6_API ViStatus kzSwitchHX6_error_message(ViSession vi, ViStatus errorCode,
                                                   ViChar errorMessage[256]);
/* The recorded error of vi (VI_NULL: of the calling thread): the first one since the last read or
 * clear, which may be older than the latest failure. bufferSize 0 returns the needed size and
 * clears nothing; with a buffer the error is read and cleared. */
KZSWITCHHX6_API ViStatus kzSwitchHX6_GetError(ViSession vi, ViStatus* errorCode,
                                              ViInt32 bufferSize, ViChar description[]);
KZSWITCHHX6_API ViStatus kzSwitchHX6_ClearError(ViSession vi);
KZSWITCHHX6_API ViStatus kzSwitchHX6_GetNextInterchangeWarning(ViSession vi, ViInt32 bufferSize,
                                                               ViChar interchangeWarning[]);
KZSWITCHHX6_API ViStatus kzSwitchHX6_ResetInterchangeCheck(ViSession vi);
KZSWITCHHX6_API ViStatus kzSwitchHX6_ClearInterchangeWarnings(ViSession vi);
KZSWITCHHX6_API ViStatus kzSwitchHX6_GetNextCoercionRecord(ViSession vi, ViInt32 bufferSize,
                                                           ViChar coercionRecord[]);
KZSWITCHHX6_API ViStatus kzSwitchHX6_ResetWithDefaults(ViSession vi);
/* Disconnects every path and returns the settling time to its value at opening. */
KZSWITCHHX6_API ViStatus kzSwitchHX6_reset(ViSession vi);
/* *selfTestResult 0 when the module passed. */
KZSWITCHHX6_API ViStatus kzSwitchHX6_self_test(ViSession vi, ViInt16* selfTestResult,
                                               ViChar selfTestMessage[256]);
KZSWITCHHX6_API ViStatus kzSwitchHX6_revision_query(ViSession vi, ViChar driverRevision[256],
                                                    ViChar instrumentRevision[256]);
/* Each lock must be matched by an unlock from the same thread; callerHasLock may be NULL.
   Opening a module of which this process has a session open closes that older session, which
   waits for its lock: two threads that each hold kzSwitchHX6_LockSession on a session and each
   open the module of the other's session wait for each other for ever (deadlock). */
KZSWITCHHX6_API ViStatus kzSwitchHX6_LockSession(ViSession vi, ViBoolean* callerHasLock);
KZSWITCHHX6_API ViStatus kzSwitchHX6_UnlockSession(ViSession vi, ViBoolean* callerHasLock);

/* ---- Relay test and the switch-management application ---------------------------------------- */

KZSWITCHHX6_API ViStatus kzSwitchHX6_RelayTest_InitializeForRelayTest(ViSession vi);
/* testPort: 0, or 2 to 8. */
KZSWITCHHX6_API ViStatus kzSwitchHX6_RelayTest_ConfigureTestPorts(ViSession vi, ViInt32 testPort);
KZSWITCHHX6_API ViStatus kzSwitchHX6_RelayTest_IsPathDetected(ViSession vi,
                                                              ViBoolean* pathDetected);
/* Positive infinity when no path was found. */
KZSWITCHHX6_API ViStatus kzSwitchHX6_RelayTest_MeasureResistance(
    ViSession vi, ViReal64* measuredResistanceInOhms);
/* One array element per relay of relayList. */
KZSWITCHHX6_API ViStatus kzSwitchHX6_RelayTest_ReadResistanceBaselines(
    ViSession vi, ViConstString relayList, ViInt32 relayContacts[],
    ViReal32* temperatureInDegCelsius, ViInt32 relayCounts[], ViReal64 resistancesInOhms[]);
KZSWITCHHX6_API ViStatus kzSwitchHX6_RelayTest_WriteResistanceBaselines(
    ViSession vi, ViConstString relayList, ViInt32 relayContacts[], ViInt32 relayCounts[],
    ViReal64 resistancesInOhms[], ViReal32 temperatureInDegCelsius);
/* Returns the needed size, also when the text fitted. */
KZSWITCHHX6_API ViStatus kzSwitchHX6_GetInitiallyConnectedChannelStateForROSK(
    ViSession vi, ViInt32 bufferSize, ViChar channelState[]);

/* ---- Without an IVI session ------------------------------------------------------------------ */

/* *bufferSize: the capacity on entry, the needed size on return. */
KZSWITCHHX6_API ViStatus kzSwitchHX6_SessionlessGetAttributeString(ViConstString resourceName,
                                                                   ViAttr attributeId,
                                                                   ViConstString channelName,
                                                                   ViInt32* bufferSize,
                                                                   ViChar attributeValue[]);
/* The graphical host's operations; those with waitForDebounce set wait at most 15 s for the
 * relays to settle. A failure's text reaches errorDescription in the host's encoding; a null
 * handle is refused with 0xBFFA0058 before anything else. Outside the host only codes return.
 * A module that holds no topology yet is first reset to its configured one, once across all
 * processes. Channel names must not hold "->", "," or ";" (0xBFFA0010). */
KZSWITCHHX6_API ViStatus GD_kzSwitchHX6_WaitForDebounce(
    ViConstString resourceName, kzSwitchHX6_HostStringHandle errorDescription);
KZSWITCHHX6_API ViStatus GD_kzSwitchHX6_RelayControl(
    ViConstString resourceName, ViConstString relayName, ViInt32 relayAction,
    ViBoolean waitForDebounce, kzSwitchHX6_HostStringHandle errorDescription);
KZSWITCHHX6_API ViStatus GD_kzSwitchHX6_Connect(ViConstString resourceName,
                                                ViConstString channel1, ViConstString channel2,
                                                ViBoolean waitForDebounce,
                                                kzSwitchHX6_HostStringHandle errorDescription);
KZSWITCHHX6_API ViStatus GD_kzSwitchHX6_Disconnect(ViConstString resourceName,
                                                   ViConstString channel1, ViConstString channel2,
                                                   ViBoolean waitForDebounce,
                                                   kzSwitchHX6_HostStringHandle errorDescription);
KZSWITCHHX6_API ViStatus GD_kzSwitchHX6_DisconnectAll(
    ViConstString resourceName, ViBoolean waitForDebounce,
    kzSwitchHX6_HostStringHandle errorDescription);
/* attributeValue receives the value, an empty one too, in the host's encoding; a value it
 * cannot receive (outside the host, or a host failure) fails with -52004. */
KZSWITCHHX6_API ViStatus GD_kzSwitchHX6_GetAttributeString(
    ViConstString resourceName, ViAttr attributeId, ViConstString channelName,
    kzSwitchHX6_HostStringHandle attributeValue, kzSwitchHX6_HostStringHandle errorDescription);
/* relayCount: 0 or more (0xBFFA0010 otherwise). */
KZSWITCHHX6_API ViStatus GD_kzSwitchHX6_SetRelayCount(
    ViConstString resourceName, ViConstString relayName, ViInt32 relayCount,
    kzSwitchHX6_HostStringHandle errorDescription);
/* topology empty or "Configured Topology": the module's configured topology. */
KZSWITCHHX6_API ViStatus GD_kzSwitchHX6_ResetWithTopology(
    ViConstString resourceName, ViConstString topology,
    kzSwitchHX6_HostStringHandle errorDescription);

#ifdef __cplusplus
}
#endif

#endif /* KZSWITCHHX6_H */
