/*
 * Implements the sessionless operations by forwarding each one to the kzhx6_sessionless_ core
 * function of the same name. The stored interface path goes first, followed by the caller's
 * arguments unchanged. Every method wraps its call in a lambda, which detail::callCore invokes
 * with a kzerr_Status to fill; per the interface, a failing status becomes a kzerr::Exception. The
 * wrapper keeps no state beyond the path, so calls need no particular order.
 */
#include "kzswitchHX6/kzhx6binding/Kzhx6SessionlessWrapper.h"

#include "kzhx6.h"
#include "kzswitchHX6/kzhx6binding/CoreCall.h"

namespace kzswitchhx6 {

// The topology text goes to the core as given; nothing here checks it.
void Kzhx6SessionlessWrapper::reset(const char* topology) {
    // The lambda captures by reference, so the path and the caller's pointers must stay valid
    // while callCore runs it.
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_sessionless_reset(interfacePath_.c_str(), topology, status);
    });
}

void Kzhx6SessionlessWrapper::softReset() {
    detail::callCore(
        [&](kzerr_Status* status) { kzhx6_sessionless_softReset(interfacePath_.c_str(), status); });
}

// Session::selfTest builds a temporary wrapper from its device name and calls this method; a throw
// here propagates out of that caller.
void Kzhx6SessionlessWrapper::selfTest() {
    detail::callCore(
        [&](kzerr_Status* status) { kzhx6_sessionless_selfTest(interfacePath_.c_str(), status); });
}

void Kzhx6SessionlessWrapper::relayControl(const char* relayList, int32_t action) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_sessionless_relayControl(interfacePath_.c_str(), relayList, action, status);
    });
}

// The counts array goes to the core with the relay list and no length, as in setRelayCounts; the
// caller sizes it.
void Kzhx6SessionlessWrapper::getRelayCounts(const char* relayList, uint32_t* relayCounts) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_sessionless_getRelayCounts(interfacePath_.c_str(), relayList, relayCounts, status);
    });
}

void Kzhx6SessionlessWrapper::setRelayCounts(const char* relayList, const uint32_t* relayCounts) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_sessionless_setRelayCounts(interfacePath_.c_str(), relayList, relayCounts, status);
    });
}

// Named in the singular, unlike the session interface's getRelayPositions, though it also takes a
// relay list and an output array.
void Kzhx6SessionlessWrapper::getRelayPosition(const char* relayList, int32_t* positions) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_sessionless_getRelayPosition(interfacePath_.c_str(), relayList, positions, status);
    });
}

void Kzhx6SessionlessWrapper::connect(const char* connectionList) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_sessionless_connect(interfacePath_.c_str(), connectionList, status);
    });
}

void Kzhx6SessionlessWrapper::disconnect(const char* connectionList) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_sessionless_disconnect(interfacePath_.c_str(), connectionList, status);
    });
}

void Kzhx6SessionlessWrapper::disconnectAll() {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_sessionless_disconnectAll(interfacePath_.c_str(), status);
    });
}

// No buffer is allocated here: the caller owns the buffer, and its size and the needed-size
// pointer pass straight through.
void Kzhx6SessionlessWrapper::getRelayName(uint64_t index, size_t bufferSize,
                                           size_t* bufferSizeNeeded, char* buffer) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_sessionless_getRelayName(interfacePath_.c_str(), index, bufferSize, bufferSizeNeeded,
                                       buffer, status);
    });
}

void Kzhx6SessionlessWrapper::waitForSettle(uint32_t maximumTimeMs) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_sessionless_waitForSettle(interfacePath_.c_str(), maximumTimeMs, status);
    });
}

void Kzhx6SessionlessWrapper::getChannelName(uint64_t index, size_t bufferSize,
                                             size_t* bufferSizeNeeded, char* buffer) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_sessionless_getChannelName(interfacePath_.c_str(), index, bufferSize,
                                         bufferSizeNeeded, buffer, status);
    });
}

// Reports the module's current topology as text, with the same caller-owned buffer arguments.
void Kzhx6SessionlessWrapper::getCurrentTopology(size_t bufferSize, size_t* bufferSizeNeeded,
                                                 char* buffer) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_sessionless_getCurrentTopology(interfacePath_.c_str(), bufferSize, bufferSizeNeeded,
                                             buffer, status);
    });
}

// Attribute ids are uint32_t here, while the sessioned interface takes int32_t; this wrapper has
// getters only, no setters.
void Kzhx6SessionlessWrapper::getAttributeUInt32(const char* channelName, uint32_t attributeId,
                                                 uint32_t* value) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_sessionless_getAttributeUInt32(interfacePath_.c_str(), channelName, attributeId,
                                             value, status);
    });
}

void Kzhx6SessionlessWrapper::getAttributeInt32(const char* channelName, uint32_t attributeId,
                                                int32_t* value) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_sessionless_getAttributeInt32(interfacePath_.c_str(), channelName, attributeId, value,
                                            status);
    });
}

void Kzhx6SessionlessWrapper::getAttributeDouble(const char* channelName, uint32_t attributeId,
                                                 double* value) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_sessionless_getAttributeDouble(interfacePath_.c_str(), channelName, attributeId,
                                             value, status);
    });
}

void Kzhx6SessionlessWrapper::getAttributeBoolean(const char* channelName, uint32_t attributeId,
                                                  bool* value) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_sessionless_getAttributeBoolean(interfacePath_.c_str(), channelName, attributeId,
                                              value, status);
    });
}

// Here the size comes before the buffer, the reverse of the sessioned getAttributeString.
void Kzhx6SessionlessWrapper::getAttributeString(const char* channelName, uint32_t attributeId,
                                                 size_t bufferSize, size_t* bufferSizeNeeded,
                                                 char* buffer) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_sessionless_getAttributeString(interfacePath_.c_str(), channelName, attributeId,
                                             bufferSize, bufferSizeNeeded, buffer, status);
    });
}

// No path argument is sent, so the call does the same for every wrapper instance.
void Kzhx6SessionlessWrapper::getDeviceInterfacePaths(size_t bufferSize, size_t* bufferSizeNeeded,
                                                      char* buffer) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_sessionless_getDeviceInterfacePaths(bufferSize, bufferSizeNeeded, buffer, status);
    });
}

}  // namespace kzswitchhx6
