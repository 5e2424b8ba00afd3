/*
 * The public header used alone from C: every export, taken into an array of its exact
 * signature, so that a missing declaration or a changed parameter type fails the compilation.
 * Only compiled, as C89 and as C99; nothing is called.
 */
#include "kzSwitchHX6.h"

/* The widths that the ABI of the modules' programs fixes. */
typedef char viInt16IsTwoBytes[sizeof(ViInt16) == 2 ? 1 : -1];
/* Each typedef declares an array whose size is -1 when the width is wrong; a negative size is a
   compile error in both C89 and C99. */
typedef char viInt32IsFourBytes[sizeof(ViInt32) == 4 ? 1 : -1];
typedef char viSessionIsFourBytes[sizeof(ViSession) == 4 ? 1 : -1];
typedef char viBooleanIsTwoBytes[sizeof(ViBoolean) == 2 ? 1 : -1];
typedef char viReal32IsFourBytes[sizeof(ViReal32) == 4 ? 1 : -1];
typedef char viReal64IsEightBytes[sizeof(ViReal64) == 8 ? 1 : -1];

/* An initialiser whose function type differs from the element type is a constraint violation, so
   any change to a signature draws a diagnostic. */
typedef ViStatus (*SessionOnly)(ViSession);
/* Function addresses are constant expressions, so these file-scope initialisers are valid C89. */
const SessionOnly sessionOnlyExports[] = {
    kzSwitchHX6_close,
    kzSwitchHX6_IviClose,
    kzSwitchHX6_DisconnectAll,
    kzSwitchHX6_Disable,
    kzSwitchHX6_InvalidateAllAttributes,
    kzSwitchHX6_ClearError,
    kzSwitchHX6_ResetInterchangeCheck,
    kzSwitchHX6_ClearInterchangeWarnings,
    kzSwitchHX6_ResetWithDefaults,
    kzSwitchHX6_reset,
    kzSwitchHX6_RelayTest_InitializeForRelayTest,
};

/* ---- Initialisation and close ---- */

typedef ViStatus (*Init)(ViRsrc, ViBoolean, ViBoolean, ViSession*);
/* One-element arrays keep the same check for exports that have a unique shape. */
const Init initExports[] = {kzSwitchHX6_init};
typedef ViStatus (*InitWithOptions)(ViRsrc, ViBoolean, ViBoolean, ViConstString, ViSession*);
/* The ROSK variant must keep exactly the same parameter list as InitWithOptions. */
const InitWithOptions initWithOptionsExports[] = {
    kzSwitchHX6_InitWithOptions,
    kzSwitchHX6_InitWithOptionsForROSK,
};
/* Here the topology comes before the two booleans, while InitWithOptions puts its options after
   them; swapping the order would be caught. */
typedef ViStatus (*InitWithTopology)(ViRsrc, ViConstString, ViBoolean, ViBoolean, ViSession*);
const InitWithTopology initWithTopologyExports[] = {kzSwitchHX6_InitWithTopology};
/* This variant takes the session by value, not through a pointer as init does. */
typedef ViStatus (*IviInit)(ViRsrc, ViBoolean, ViBoolean, ViSession);
const IviInit iviInitExports[] = {kzSwitchHX6_IviInit};
/* The parameter is a pointer to a function of SessionOnly's shape. */
typedef ViStatus (*SetCloseFunction)(ViStatus (*)(ViSession));
const SetCloseFunction setCloseFunctionExports[] = {kzSwitchHX6_SetCloseFunctionPointer};
/* The host variants add a ViInt32 and a ViChar* after the session pointer. */
typedef ViStatus (*HostInit)(ViRsrc, ViBoolean, ViBoolean, ViSession*, ViInt32, ViChar*);
const HostInit hostInitExports[] = {GD_kzSwitchHX6_init};
typedef ViStatus (*HostInitWithOptions)(ViRsrc, ViBoolean, ViBoolean, ViConstString, ViSession*,
                                        ViInt32, ViChar*);
const HostInitWithOptions hostInitWithOptionsExports[] = {GD_kzSwitchHX6_InitWithOptions};
typedef ViStatus (*HostInitWithTopology)(ViRsrc, ViConstString, ViBoolean, ViBoolean, ViSession*,
                                         ViInt32, ViChar*);
const HostInitWithTopology hostInitWithTopologyExports[] = {GD_kzSwitchHX6_InitWithTopology};

/* ---- Texts into a buffer: (vi, size, buffer) ---- */

typedef ViStatus (*SizedText)(ViSession, ViInt32, ViChar*);
/* GD_kzSwitchHX6_close has this sized-text shape, unlike kzSwitchHX6_close, which takes only the
   session. */
const SizedText sizedTextExports[] = {
    GD_kzSwitchHX6_close,
    kzSwitchHX6_GetNextInterchangeWarning,
    kzSwitchHX6_GetNextCoercionRecord,
    kzSwitchHX6_GetInitiallyConnectedChannelStateForROSK,
};
/* Two ViInt32 values come before the output buffer. */
typedef ViStatus (*IndexedText)(ViSession, ViInt32, ViInt32, ViChar*);
const IndexedText indexedTextExports[] = {
    kzSwitchHX6_GetChannelName,
    kzSwitchHX6_GetRelayName,
};

/* ---- Switching and relays ---- */

typedef ViStatus (*ChannelPair)(ViSession, ViConstString, ViConstString);
const ChannelPair channelPairExports[] = {kzSwitchHX6_Connect, kzSwitchHX6_Disconnect};
typedef ViStatus (*OneText)(ViSession, ViConstString);
const OneText oneTextExports[] = {
    kzSwitchHX6_ConnectMultiple,
    kzSwitchHX6_DisconnectMultiple,
    kzSwitchHX6_SetPath,
};
/* Two channel names come before the size and the buffer. */
typedef ViStatus (*GetPath)(ViSession, ViConstString, ViConstString, ViInt32, ViChar*);
const GetPath getPathExports[] = {kzSwitchHX6_GetPath};
typedef ViStatus (*CanConnect)(ViSession, ViConstString, ViConstString, ViInt32*);
const CanConnect canConnectExports[] = {kzSwitchHX6_CanConnect};
typedef ViStatus (*BooleanOut)(ViSession, ViBoolean*);
/* LockSession and UnlockSession share the boolean-out shape with IsDebounced. */
const BooleanOut booleanOutExports[] = {
    kzSwitchHX6_IsDebounced,
    kzSwitchHX6_LockSession,
    kzSwitchHX6_UnlockSession,
    kzSwitchHX6_RelayTest_IsPathDetected,
};
typedef ViStatus (*Int32In)(ViSession, ViInt32);
const Int32In int32InExports[] = {
    kzSwitchHX6_WaitForDebounce,
    kzSwitchHX6_RelayTest_ConfigureTestPorts,
};
/* Both take a relay name and write one ViInt32 through the pointer. */
typedef ViStatus (*RelayInt32Out)(ViSession, ViConstString, ViInt32*);
const RelayInt32Out relayInt32OutExports[] = {
    kzSwitchHX6_GetRelayCount,
    kzSwitchHX6_GetRelayPosition,
};
typedef ViStatus (*RelayControl)(ViSession, ViConstString, ViInt32);
const RelayControl relayControlExports[] = {kzSwitchHX6_RelayControl};

/* ---- Attributes ---- */

typedef ViStatus (*GetInt32)(ViSession, ViConstString, ViAttr, ViInt32*);
const GetInt32 getInt32Exports[] = {kzSwitchHX6_GetAttributeViInt32};
typedef ViStatus (*GetReal64)(ViSession, ViConstString, ViAttr, ViReal64*);
const GetReal64 getReal64Exports[] = {kzSwitchHX6_GetAttributeViReal64};
typedef ViStatus (*GetString)(ViSession, ViConstString, ViAttr, ViInt32, ViChar*);
const GetString getStringExports[] = {kzSwitchHX6_GetAttributeViString};
typedef ViStatus (*GetSession)(ViSession, ViConstString, ViAttr, ViSession*);
const GetSession getSessionExports[] = {kzSwitchHX6_GetAttributeViSession};
typedef ViStatus (*GetBoolean)(ViSession, ViConstString, ViAttr, ViBoolean*);
const GetBoolean getBooleanExports[] = {kzSwitchHX6_GetAttributeViBoolean};
/* Set and Check share one signature for each type, so a mismatch in either breaks compilation. */
typedef ViStatus (*PutInt32)(ViSession, ViConstString, ViAttr, ViInt32);
const PutInt32 putInt32Exports[] = {
    kzSwitchHX6_SetAttributeViInt32,
    kzSwitchHX6_CheckAttributeViInt32,
};
typedef ViStatus (*PutReal64)(ViSession, ViConstString, ViAttr, ViReal64);
const PutReal64 putReal64Exports[] = {
    kzSwitchHX6_SetAttributeViReal64,
    kzSwitchHX6_CheckAttributeViReal64,
};
typedef ViStatus (*PutString)(ViSession, ViConstString, ViAttr, ViConstString);
const PutString putStringExports[] = {
    kzSwitchHX6_SetAttributeViString,
    kzSwitchHX6_CheckAttributeViString,
};
typedef ViStatus (*PutSession)(ViSession, ViConstString, ViAttr, ViSession);
const PutSession putSessionExports[] = {
    kzSwitchHX6_SetAttributeViSession,
    kzSwitchHX6_CheckAttributeViSession,
};
typedef ViStatus (*PutBoolean)(ViSession, ViConstString, ViAttr, ViBoolean);
const PutBoolean putBooleanExports[] = {
    kzSwitchHX6_SetAttributeViBoolean,
    kzSwitchHX6_CheckAttributeViBoolean,
};
/* Only defined identifiers compile here; their values are not checked. */
const ViAttr attributeIds[] = {
    KZSWITCH_ATTR_IS_SOURCE_CHANNEL,
    KZSWITCH_ATTR_IS_DEBOUNCED,
    KZSWITCH_ATTR_IS_CONFIGURATION_CHANNEL,
    KZSWITCH_ATTR_SETTLING_TIME,
    KZSWITCH_ATTR_BANDWIDTH,
    KZSWITCH_ATTR_MAX_DC_VOLTAGE,
    KZSWITCH_ATTR_MAX_AC_VOLTAGE,
    KZSWITCH_ATTR_MAX_SWITCHING_DC_CURRENT,
    KZSWITCH_ATTR_MAX_SWITCHING_AC_CURRENT,
    KZSWITCH_ATTR_MAX_CARRY_DC_CURRENT,
    KZSWITCH_ATTR_MAX_CARRY_AC_CURRENT,
    KZSWITCH_ATTR_MAX_SWITCHING_DC_POWER,
    KZSWITCH_ATTR_MAX_SWITCHING_AC_POWER,
    KZSWITCH_ATTR_MAX_CARRY_DC_POWER,
    KZSWITCH_ATTR_MAX_CARRY_AC_POWER,
    KZSWITCH_ATTR_CHARACTERISTIC_IMPEDANCE,
    KZSWITCH_ATTR_WIRE_MODE,
    KZSWITCH_ATTR_NUM_OF_ROWS,
    KZSWITCH_ATTR_NUM_OF_COLUMNS,
    KZSWITCH_ATTR_NUMBER_OF_RELAYS,
    KZSWITCH_ATTR_SERIAL_NUMBER,
    KZSWITCH_ATTR_TEMPERATURE,
    KZSWITCH_ATTR_INFINITE_POWER_BUDGET,
};

/* ---- Errors and utilities ---- */

typedef ViStatus (*ErrorQuery)(ViSession, ViInt32*, ViChar*);
const ErrorQuery errorQueryExports[] = {kzSwitchHX6_error_query};
typedef ViStatus (*ErrorMessage)(ViSession, ViStatus, ViChar*);
const ErrorMessage errorMessageExports[] = {kzSwitchHX6_error_message};
typedef ViStatus (*GetError)(ViSession, ViStatus*, ViInt32, ViChar*);
const GetError getErrorExports[] = {kzSwitchHX6_GetError};
/* The self-test result comes back through a ViInt16 pointer, the width that the typedef checks
   above fix. */
typedef ViStatus (*SelfTest)(ViSession, ViInt16*, ViChar*);
const SelfTest selfTestExports[] = {kzSwitchHX6_self_test};
typedef ViStatus (*RevisionQuery)(ViSession, ViChar*, ViChar*);
const RevisionQuery revisionQueryExports[] = {kzSwitchHX6_revision_query};

/* ---- Relay test ---- */

typedef ViStatus (*MeasureResistance)(ViSession, ViReal64*);
const MeasureResistance measureResistanceExports[] = {kzSwitchHX6_RelayTest_MeasureResistance};
/* Reading takes a ViReal32 pointer among its outputs; writing, below, takes a ViReal32 by value as
   its last parameter. */
typedef ViStatus (*ReadBaselines)(ViSession, ViConstString, ViInt32*, ViReal32*, ViInt32*,
                                  ViReal64*);
const ReadBaselines readBaselinesExports[] = {kzSwitchHX6_RelayTest_ReadResistanceBaselines};
typedef ViStatus (*WriteBaselines)(ViSession, ViConstString, ViInt32*, ViInt32*, ViReal64*,
                                   ViReal32);
const WriteBaselines writeBaselinesExports[] = {kzSwitchHX6_RelayTest_WriteResistanceBaselines};

/* ---- Without an IVI session ---- */

typedef ViStatus (*SessionlessString)(ViConstString, ViAttr, ViConstString, ViInt32*, ViChar*);
const SessionlessString sessionlessStringExports[] = {kzSwitchHX6_SessionlessGetAttributeString};
/* Each host export ends with a kzSwitchHX6_HostStringHandle. */
typedef ViStatus (*HostWait)(ViConstString, kzSwitchHX6_HostStringHandle);
const HostWait hostWaitExports[] = {GD_kzSwitchHX6_WaitForDebounce};
typedef ViStatus (*HostRelayControl)(ViConstString, ViConstString, ViInt32, ViBoolean,
                                     kzSwitchHX6_HostStringHandle);
const HostRelayControl hostRelayControlExports[] = {GD_kzSwitchHX6_RelayControl};
typedef ViStatus (*HostChannelPair)(ViConstString, ViConstString, ViConstString, ViBoolean,
                                    kzSwitchHX6_HostStringHandle);
/* Connect and Disconnect share one host signature. */
const HostChannelPair hostChannelPairExports[] = {
    GD_kzSwitchHX6_Connect,
    GD_kzSwitchHX6_Disconnect,
};
typedef ViStatus (*HostDisconnectAll)(ViConstString, ViBoolean, kzSwitchHX6_HostStringHandle);
const HostDisconnectAll hostDisconnectAllExports[] = {GD_kzSwitchHX6_DisconnectAll};
/* This export alone takes two host string handles. */
typedef ViStatus (*HostGetString)(ViConstString, ViAttr, ViConstString,
                                  kzSwitchHX6_HostStringHandle, kzSwitchHX6_HostStringHandle);
const HostGetString hostGetStringExports[] = {GD_kzSwitchHX6_GetAttributeString};
typedef ViStatus (*HostSetRelayCount)(ViConstString, ViConstString, ViInt32,
                                      kzSwitchHX6_HostStringHandle);
const HostSetRelayCount hostSetRelayCountExports[] = {GD_kzSwitchHX6_SetRelayCount};
typedef ViStatus (*HostReset)(ViConstString, ViConstString, kzSwitchHX6_HostStringHandle);
const HostReset hostResetExports[] = {GD_kzSwitchHX6_ResetWithTopology};
