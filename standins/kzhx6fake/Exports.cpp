// The twenty kzhx6_sessionless_* functions of the fake core library, with the real library's
// declarations. KZHX6FAKE_WITHOUT_LAST and KZHX6FAKE_WITHOUT_TWO leave names out.
#include "State.h"
#include "kzhx6.h"

using kzhx6fake::logAndAnswer;

extern "C" {

// Each function passes logAndAnswer its own name through __func__, which is exactly the exported
// symbol, then status, then its parameters in declaration order, and returns what logAndAnswer
// returns. Including kzhx6.h lets the compiler check each definition against the declaration
// there.
int32_t kzhx6_sessionless_reset(const char* interfacePath, const char* topology,
                                kzerr_Status* status) {
    return logAndAnswer(__func__, status, interfacePath, topology);
}

// softReset and selfTest pass nothing after status but the interface path.
int32_t kzhx6_sessionless_softReset(const char* interfacePath, kzerr_Status* status) {
    return logAndAnswer(__func__, status, interfacePath);
}

int32_t kzhx6_sessionless_selfTest(const char* interfacePath, kzerr_Status* status) {
    return logAndAnswer(__func__, status, interfacePath);
}

// action is passed on as an integer value, while relayList is passed as a text pointer.
int32_t kzhx6_sessionless_relayControl(const char* interfacePath, const char* relayList,
                                       int32_t action, kzerr_Status* status) {
    return logAndAnswer(__func__, status, interfacePath, relayList, action);
}

// relayCounts is the caller's out-array; it is passed on as a pointer, and nothing in this
// function writes to it.
int32_t kzhx6_sessionless_getRelayCounts(const char* interfacePath, const char* relayList,
                                         uint32_t* relayCounts, kzerr_Status* status) {
    return logAndAnswer(__func__, status, interfacePath, relayList, relayCounts);
}

// Same shape as getRelayCounts, except that the array is const and therefore an input.
int32_t kzhx6_sessionless_setRelayCounts(const char* interfacePath, const char* relayList,
                                         const uint32_t* relayCounts, kzerr_Status* status) {
    return logAndAnswer(__func__, status, interfacePath, relayList, relayCounts);
}

int32_t kzhx6_sessionless_getRelayPosition(const char* interfacePath, const char* relayList,
                                           int32_t* positions, kzerr_Status* status) {
    return logAndAnswer(__func__, status, interfacePath, relayList, positions);
}

// connect and disconnect take the same arguments and differ only in the name that __func__ passes.
int32_t kzhx6_sessionless_connect(const char* interfacePath, const char* connectionList,
                                  kzerr_Status* status) {
    return logAndAnswer(__func__, status, interfacePath, connectionList);
}

int32_t kzhx6_sessionless_disconnect(const char* interfacePath, const char* connectionList,
                                     kzerr_Status* status) {
    return logAndAnswer(__func__, status, interfacePath, connectionList);
}

// disconnectAll passes only the interface path, like softReset.
int32_t kzhx6_sessionless_disconnectAll(const char* interfacePath, kzerr_Status* status) {
    return logAndAnswer(__func__, status, interfacePath);
}

// The buffer functions pass bufferSize, bufferSizeNeeded and buffer in that order. Nothing here
// fills the buffer or the needed size.
int32_t kzhx6_sessionless_getRelayName(const char* interfacePath, uint64_t index,
                                       size_t bufferSize, size_t* bufferSizeNeeded, char* buffer,
                                       kzerr_Status* status) {
    return logAndAnswer(__func__, status, interfacePath, index, bufferSize, bufferSizeNeeded,
                        buffer);
}

#ifndef KZHX6FAKE_WITHOUT_TWO
// Compiled out under KZHX6FAKE_WITHOUT_TWO, which gives that build its second missing name.
// maximumTimeMs passes on as a number.
int32_t kzhx6_sessionless_waitForSettle(const char* interfacePath, uint32_t maximumTimeMs,
                                        kzerr_Status* status) {
    return logAndAnswer(__func__, status, interfacePath, maximumTimeMs);
}
#endif

int32_t kzhx6_sessionless_getChannelName(const char* interfacePath, uint64_t index,
                                         size_t bufferSize, size_t* bufferSizeNeeded,
                                         char* buffer, kzerr_Status* status) {
    return logAndAnswer(__func__, status, interfacePath, index, bufferSize, bufferSizeNeeded,
                        buffer);
}

// getCurrentTopology takes no relay or channel argument, only the buffer triple after the path.
int32_t kzhx6_sessionless_getCurrentTopology(const char* interfacePath, size_t bufferSize,
                                             size_t* bufferSizeNeeded, char* buffer,
                                             kzerr_Status* status) {
    return logAndAnswer(__func__, status, interfacePath, bufferSize, bufferSizeNeeded, buffer);
}

// The four scalar attribute getters differ only in the type of value. Each passes channelName,
// attributeId and the value pointer.
int32_t kzhx6_sessionless_getAttributeUInt32(const char* interfacePath, const char* channelName,
                                             uint32_t attributeId, uint32_t* value,
                                             kzerr_Status* status) {
    return logAndAnswer(__func__, status, interfacePath, channelName, attributeId, value);
}

int32_t kzhx6_sessionless_getAttributeInt32(const char* interfacePath, const char* channelName,
                                            uint32_t attributeId, int32_t* value,
                                            kzerr_Status* status) {
    return logAndAnswer(__func__, status, interfacePath, channelName, attributeId, value);
}

int32_t kzhx6_sessionless_getAttributeDouble(const char* interfacePath, const char* channelName,
                                             uint32_t attributeId, double* value,
                                             kzerr_Status* status) {
    return logAndAnswer(__func__, status, interfacePath, channelName, attributeId, value);
}

int32_t kzhx6_sessionless_getAttributeBoolean(const char* interfacePath, const char* channelName,
                                              uint32_t attributeId, bool* value,
                                              kzerr_Status* status) {
    return logAndAnswer(__func__, status, interfacePath, channelName, attributeId, value);
}

// getAttributeString puts the buffer triple after channelName and attributeId.
int32_t kzhx6_sessionless_getAttributeString(const char* interfacePath, const char* channelName,
                                             uint32_t attributeId, size_t bufferSize,
                                             size_t* bufferSizeNeeded, char* buffer,
                                             kzerr_Status* status) {
    return logAndAnswer(__func__, status, interfacePath, channelName, attributeId, bufferSize,
                        bufferSizeNeeded, buffer);
}

#if !defined(KZHX6FAKE_WITHOUT_LAST) && !defined(KZHX6FAKE_WITHOUT_TWO)
// Defined only when neither macro is set, so both reduced builds lack it. It alone takes no
// interfacePath, so bufferSize is its first argument after status.
int32_t kzhx6_sessionless_getDeviceInterfacePaths(size_t bufferSize, size_t* bufferSizeNeeded,
                                                  char* buffer, kzerr_Status* status) {
    return logAndAnswer(__func__, status, bufferSize, bufferSizeNeeded, buffer);
}
#endif
}
