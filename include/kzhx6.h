/*
 * Public interface of libkzhx6, the core library of the kz switch modules. Usable from C and C++.
 *
 * Conventions:
 * - Functions that take a kzerr_Status* as their last argument return its code: 0 for success,
 *   a positive warning, or a negative error. A status that already holds an error makes the call
 *   do nothing and return that error. A successful call returns the code the status held on entry.
 *   Without a status (NULL) an error is kept in a last-error store: the session's for calls on an
 *   open session, the process-wide one (handle 0) otherwise; read it with kzhx6_getLastErrorJSON.
 *   A store keeps the FIRST error it receives until kzhx6_clearLastError: later errors are
 *   dropped, and reading does not clear. Clear the store before a call whose own error you want.
 * - Text results use (bufferSize, bufferSizeNeeded, buffer): *bufferSizeNeeded receives the length
 *   plus one, bufferSize 0 only asks for that size, a short buffer is cut silently and always ends
 *   with a NUL. kzhx6_getAttributeString alone orders them (buffer, bufferSize, bufferSizeNeeded).
 * - Channel and relay indices are 1-based. Relay actions: 20 open, 21 close. Relay positions:
 *   10 open, 11 closed.
 */
#ifndef KZHX6_H
#define KZHX6_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "kzerr_status.h"

#define KZHX6_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Absolute time: fraction of a second in units of 2^-64 s, whole seconds since 1904-01-01 UTC. */
typedef struct kzhx6_AbsoluteTime {
    uint64_t fraction;
    int64_t seconds;
} kzhx6_AbsoluteTime;

/* String of the graphical host: `count` bytes in the host's encoding, not NUL-terminated. */
typedef struct kzhx6_HostString {
    int32_t count;
    unsigned char bytes[1];
} kzhx6_HostString;
typedef kzhx6_HostString** kzhx6_HostStringHandle;

/* ---- Last error ------------------------------------------------------------------------------ */

/* Copies the JSON details of the stored error of the session (0: the process-wide store; a handle
 * that is not open: the process-wide store too). Returns the length plus one, or 0 when the store
 * never held an error and was never cleared. Reading does not clear. The stored error is the
 * first one since the store was made or last cleared, not necessarily that of the latest call. */
KZHX6_API size_t kzhx6_getLastErrorJSON(uint64_t session, char* buffer, size_t bufferSize);
/* Empties the store that kzhx6_getLastErrorJSON would read for the same handle; it then reads
 * as "{}". */
KZHX6_API void kzhx6_clearLastError(uint64_t session);

/* ---- Sessions -------------------------------------------------------------------------------- */

KZHX6_API int32_t kzhx6_openSession(const char* interfacePath, uint64_t* sessionHandlePtr,
                                    kzerr_Status* status);
/* resourceName: NULL, a name, or an empty text whose buffer receives the generated name and its
 * NUL (37 bytes), also when the open then fails. */
KZHX6_API int32_t kzhx6_openSimulated(char* resourceName, const char* topology,
                                      uint64_t* sessionHandlePtr, kzerr_Status* status);
KZHX6_API int32_t kzhx6_openSimulatedWithDeviceState(const char* interfacePath,
                                                     uint64_t* sessionHandlePtr,
                                                     kzerr_Status* status);
/* Waits for the session's calls in flight, then closes it. */
KZHX6_API int32_t kzhx6_closeSession(uint64_t session, kzerr_Status* status);

/* ---- Switching and relays -------------------------------------------------------------------- */

KZHX6_API int32_t kzhx6_getRelayCounts(uint64_t session, const char* relayList,
                                       uint32_t* relayCounts, kzerr_Status* status);
KZHX6_API int32_t kzhx6_setRelayCounts(uint64_t session, const char* relayList,
                                       const uint32_t* relayCounts, kzerr_Status* status);
KZHX6_API int32_t kzhx6_relayControl(uint64_t session, const char* relayList, int32_t action,
                                     kzerr_Status* status);
KZHX6_API int32_t kzhx6_getRelayName(uint64_t session, uint64_t index, size_t bufferSize,
                                     size_t* bufferSizeNeeded, char* buffer, kzerr_Status* status);
KZHX6_API int32_t kzhx6_getRelayPositions(uint64_t session, const char* relayList,
                                          int32_t* positions, kzerr_Status* status);
KZHX6_API int32_t kzhx6_connect(uint64_t session, const char* connectionList, kzerr_Status* status);
KZHX6_API int32_t kzhx6_disconnect(uint64_t session, const char* connectionList,
                                   kzerr_Status* status);
KZHX6_API int32_t kzhx6_disconnectAll(uint64_t session, kzerr_Status* status);
KZHX6_API int32_t kzhx6_getChannelName(uint64_t session, uint64_t index, size_t bufferSize,
                                       size_t* bufferSizeNeeded, char* buffer,
                                       kzerr_Status* status);
KZHX6_API int32_t kzhx6_canConnect(uint64_t session, const char* channel1, const char* channel2,
                                   int32_t* pathStatus, kzerr_Status* status);
KZHX6_API int32_t kzhx6_waitForSettle(uint64_t session, uint32_t maximumTimeMs,
                                      kzerr_Status* status);
KZHX6_API int32_t kzhx6_getPath(uint64_t session, const char* channel1, const char* channel2,
                                size_t bufferSize, size_t* bufferSizeNeeded, char* buffer,
                                kzerr_Status* status);
KZHX6_API int32_t kzhx6_setPath(uint64_t session, const char* pathList, kzerr_Status* status);

/* ---- Attributes of a session ----------------------------------------------------------------- */

KZHX6_API int32_t kzhx6_getAttributeUInt32(uint64_t session, const char* channelName,
                                           int32_t attributeId, uint32_t* value,
                                           kzerr_Status* status);
KZHX6_API int32_t kzhx6_setAttributeUInt32(uint64_t session, const char* channelName,
                                           int32_t attributeId, uint32_t value,
                                           kzerr_Status* status);
KZHX6_API int32_t kzhx6_getAttributeInt32(uint64_t session, const char* channelName,
                                          int32_t attributeId, int32_t* value,
                                          kzerr_Status* status);
KZHX6_API int32_t kzhx6_setAttributeInt32(uint64_t session, const char* channelName,
                                          int32_t attributeId, int32_t value, kzerr_Status* status);
KZHX6_API int32_t kzhx6_getAttributeDouble(uint64_t session, const char* channelName,
                                           int32_t attributeId, double* value,
                                           kzerr_Status* status);
KZHX6_API int32_t kzhx6_setAttributeDouble(uint64_t session, const char* channelName,
                                           int32_t attributeId, double value, kzerr_Status* status);
KZHX6_API int32_t kzhx6_getAttributeString(uint64_t session, const char* channelName,
                                           int32_t attributeId, char* buffer, size_t bufferSize,
                                           size_t* bufferSizeNeeded, kzerr_Status* status);
KZHX6_API int32_t kzhx6_setAttributeString(uint64_t session, const char* channelName,
                                           int32_t attributeId, const char* value,
                                           kzerr_Status* status);
KZHX6_API int32_t kzhx6_getAttributeBoolean(uint64_t session, const char* channelName,
                                            int32_t attributeId, bool* value, kzerr_Status* status);
KZHX6_API int32_t kzhx6_setAttributeBoolean(uint64_t session, const char* channelName,
                                            int32_t attributeId, bool value, kzerr_Status* status);

/* ---- Resistance measurement and baselines ---------------------------------------------------- */

KZHX6_API int32_t kzhx6_initializeResistanceMeasurements(uint64_t session, kzerr_Status* status);
KZHX6_API int32_t kzhx6_configureResistanceMeasurementsTestPorts(uint64_t session,
                                                                 uint32_t testPorts,
                                                                 kzerr_Status* status);
KZHX6_API int32_t kzhx6_measureResistance(uint64_t session, double* measuredResistanceInOhms,
                                          kzerr_Status* status);
KZHX6_API int32_t kzhx6_readResistanceBaselines(uint64_t session, const char* relayList,
                                                const int32_t* relayContacts,
                                                float* temperatureInDegCelsius,
                                                int32_t* relayCounts, double* resistancesInOhms,
                                                kzerr_Status* status);
KZHX6_API int32_t kzhx6_writeResistanceBaselines(uint64_t session, const char* relayList,
                                                 const int32_t* relayContacts,
                                                 const int32_t* relayCounts,
                                                 const double* resistancesInOhms,
                                                 float temperatureInDegCelsius,
                                                 kzerr_Status* status);

/* ---- Without a session: one module named by its interface path ------------------------------ */

KZHX6_API int32_t kzhx6_sessionless_reset(const char* interfacePath, const char* topology,
                                          kzerr_Status* status);
KZHX6_API int32_t kzhx6_sessionless_selfTest(const char* interfacePath, kzerr_Status* status);
KZHX6_API int32_t kzhx6_sessionless_getAttributeString(const char* interfacePath,
                                                       const char* channelName,
                                                       uint32_t attributeId, size_t bufferSize,
                                                       size_t* bufferSizeNeeded, char* buffer,
                                                       kzerr_Status* status);
KZHX6_API int32_t kzhx6_sessionless_getDeviceInterfacePaths(size_t bufferSize,
                                                            size_t* bufferSizeNeeded, char* buffer,
                                                            kzerr_Status* status);
KZHX6_API int32_t kzhx6_sessionless_softReset(const char* interfacePath, kzerr_Status* status);
KZHX6_API int32_t kzhx6_sessionless_disconnectAll(const char* interfacePath, kzerr_Status* status);
KZHX6_API int32_t kzhx6_sessionless_connect(const char* interfacePath, const char* connectionList,
                                            kzerr_Status* status);
KZHX6_API int32_t kzhx6_sessionless_disconnect(const char* interfacePath,
                                               const char* connectionList, kzerr_Status* status);
KZHX6_API int32_t kzhx6_sessionless_getRelayCounts(const char* interfacePath, const char* relayList,
                                                   uint32_t* relayCounts, kzerr_Status* status);
KZHX6_API int32_t kzhx6_sessionless_setRelayCounts(const char* interfacePath, const char* relayList,
                                                   const uint32_t* relayCounts,
                                                   kzerr_Status* status);
KZHX6_API int32_t kzhx6_sessionless_getCurrentTopology(const char* interfacePath, size_t bufferSize,
                                                       size_t* bufferSizeNeeded, char* buffer,
                                                       kzerr_Status* status);
KZHX6_API int32_t kzhx6_sessionless_getChannelName(const char* interfacePath, uint64_t index,
                                                   size_t bufferSize, size_t* bufferSizeNeeded,
                                                   char* buffer, kzerr_Status* status);
KZHX6_API int32_t kzhx6_sessionless_relayControl(const char* interfacePath, const char* relayList,
                                                 int32_t action, kzerr_Status* status);
KZHX6_API int32_t kzhx6_sessionless_getRelayPosition(const char* interfacePath,
                                                     const char* relayList, int32_t* positions,
                                                     kzerr_Status* status);
KZHX6_API int32_t kzhx6_sessionless_getRelayName(const char* interfacePath, uint64_t index,
                                                 size_t bufferSize, size_t* bufferSizeNeeded,
                                                 char* buffer, kzerr_Status* status);
KZHX6_API int32_t kzhx6_sessionless_waitForSettle(const char* interfacePath, uint32_t maximumTimeMs,
                                                  kzerr_Status* status);
KZHX6_API int32_t kzhx6_sessionless_getAttributeUInt32(const char* interfacePath,
                                                       const char* channelName,
                                                       uint32_t attributeId, uint32_t* value,
                                                       kzerr_Status* status);
KZHX6_API int32_t kzhx6_sessionless_getAttributeInt32(const char* interfacePath,
                                                      const char* channelName, uint32_t attributeId,
                                                      int32_t* value, kzerr_Status* status);
KZHX6_API int32_t kzhx6_sessionless_getAttributeDouble(const char* interfacePath,
                                                       const char* channelName,
                                                       uint32_t attributeId, double* value,
                                                       kzerr_Status* status);
KZHX6_API int32_t kzhx6_sessionless_getAttributeBoolean(const char* interfacePath,
                                                        const char* channelName,
                                                        uint32_t attributeId, bool* value,
                                                        kzerr_Status* status);

/* ---- Graphical host: host strings, errors returned as JSON host strings ---------------------- */

KZHX6_API int32_t kzhx6_GD_prettyPrintJSON(const char* json, kzhx6_HostStringHandle* formatted);
KZHX6_API int32_t kzhx6_GD_getAttributeUInt64(uint64_t session, kzhx6_HostStringHandle* channelName,
                                              int32_t attributeId, uint64_t* value,
                                              kzhx6_HostStringHandle* errorJSON);
KZHX6_API int32_t kzhx6_GD_setAttributeUInt64(uint64_t session, kzhx6_HostStringHandle* channelName,
                                              int32_t attributeId, const uint64_t* value,
                                              kzhx6_HostStringHandle* errorJSON);
KZHX6_API int32_t kzhx6_GD_getAttributeUInt32(uint64_t session, kzhx6_HostStringHandle* channelName,
                                              int32_t attributeId, uint32_t* value,
                                              kzhx6_HostStringHandle* errorJSON);
KZHX6_API int32_t kzhx6_GD_setAttributeUInt32(uint64_t session, kzhx6_HostStringHandle* channelName,
                                              int32_t attributeId, const uint32_t* value,
                                              kzhx6_HostStringHandle* errorJSON);
KZHX6_API int32_t kzhx6_GD_getAttributeInt32(uint64_t session, kzhx6_HostStringHandle* channelName,
                                             int32_t attributeId, int32_t* value,
                                             kzhx6_HostStringHandle* errorJSON);
KZHX6_API int32_t kzhx6_GD_setAttributeInt32(uint64_t session, kzhx6_HostStringHandle* channelName,
                                             int32_t attributeId, const int32_t* value,
                                             kzhx6_HostStringHandle* errorJSON);
KZHX6_API int32_t kzhx6_GD_getAttributeDouble(uint64_t session, kzhx6_HostStringHandle* channelName,
                                              int32_t attributeId, double* value,
                                              kzhx6_HostStringHandle* errorJSON);
KZHX6_API int32_t kzhx6_GD_setAttributeDouble(uint64_t session, kzhx6_HostStringHandle* channelName,
                                              int32_t attributeId, const double* value,
                                              kzhx6_HostStringHandle* errorJSON);
KZHX6_API int32_t kzhx6_GD_getAttributeString(uint64_t session, kzhx6_HostStringHandle* channelName,
                                              int32_t attributeId, kzhx6_HostStringHandle* value,
                                              kzhx6_HostStringHandle* errorJSON);
KZHX6_API int32_t kzhx6_GD_setAttributeString(uint64_t session, kzhx6_HostStringHandle* channelName,
                                              int32_t attributeId, kzhx6_HostStringHandle* value,
                                              kzhx6_HostStringHandle* errorJSON);
KZHX6_API int32_t kzhx6_GD_getAttributeBoolean(uint64_t session,
                                               kzhx6_HostStringHandle* channelName,
                                               int32_t attributeId, bool* value,
                                               kzhx6_HostStringHandle* errorJSON);
KZHX6_API int32_t kzhx6_GD_setAttributeBoolean(uint64_t session,
                                               kzhx6_HostStringHandle* channelName,
                                               int32_t attributeId, const bool* value,
                                               kzhx6_HostStringHandle* errorJSON);
KZHX6_API int32_t kzhx6_GD_getAttributeTime(uint64_t session, kzhx6_HostStringHandle* channelName,
                                            int32_t attributeId, kzhx6_AbsoluteTime* value,
                                            kzhx6_HostStringHandle* errorJSON);
KZHX6_API int32_t kzhx6_GD_setAttributeTime(uint64_t session, kzhx6_HostStringHandle* channelName,
                                            int32_t attributeId, const kzhx6_AbsoluteTime* value,
                                            kzhx6_HostStringHandle* errorJSON);

#ifdef __cplusplus
}
#endif

#endif
