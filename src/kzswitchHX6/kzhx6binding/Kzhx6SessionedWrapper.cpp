/*
 * Ties one core-library session handle to an object: a constructor opens it, the destructor closes
 * it, and every method passes it with its arguments to the core call of the same name. Calls go
 * through detail::callCore, which hands the core a throwing status record. A core failure
 * therefore surfaces as a kzerr exception at the call site rather than as a code to check.
 * Buffers, lists and output pointers reach the core unchanged, so their sizes and lifetimes are
 * the caller's to keep.
 */
#include "kzswitchHX6/kzhx6binding/Kzhx6SessionedWrapper.h"

#include "errors/ScopedStatus.h"
#include "kzhx6.h"
#include "kzswitchHX6/kzhx6binding/CoreCall.h"

namespace kzswitchhx6 {

// Both opens write handle_ through a pointer; a failed open throws out of the constructor, so the
// destructor never runs and no close is attempted.
Kzhx6SessionedWrapper::Kzhx6SessionedWrapper(const char* interfacePath, bool simulate) {
    detail::callCore([&](kzerr_Status* status) {
        if (simulate) {
            kzhx6_openSimulatedWithDeviceState(interfacePath, &handle_, status);
        } else {
            kzhx6_openSession(interfacePath, &handle_, status);
        }
    });
}

// Opens a simulated session from a resource name and a topology rather than from an interface
// path.
Kzhx6SessionedWrapper::Kzhx6SessionedWrapper(char* resourceName, const char* topology) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_openSimulated(resourceName, topology, &handle_, status);
    });
}

Kzhx6SessionedWrapper::~Kzhx6SessionedWrapper() {
    // The core library closes a handle it handed out; should it fail all the same, there is
    // no one left to tell.
    kzerr::ScopedStatus status;
    // A ScopedStatus instead of callCore, so a failed close is not thrown out of the destructor.
    kzhx6_closeSession(handle_,
                       reinterpret_cast<kzerr_Status*>(static_cast<kzerr::Status*>(&status)));
}

// Each operation from here on passes handle_ and its arguments to the core unchanged; a recorded
// error throws from callCore, and a recorded warning is dropped.
void Kzhx6SessionedWrapper::relayControl(const char* relayList, int32_t action) {
    detail::callCore(
        [&](kzerr_Status* status) { kzhx6_relayControl(handle_, relayList, action, status); });
}

// bufferSize and bufferSizeNeeded go to the core as given, so how a too-small buffer is answered
// is decided there, not here.
void Kzhx6SessionedWrapper::getRelayName(uint64_t index, size_t bufferSize,
                                         size_t* bufferSizeNeeded, char* buffer) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_getRelayName(handle_, index, bufferSize, bufferSizeNeeded, buffer, status);
    });
}

// The wrapper neither counts the relays in relayList nor sizes positions; the caller's array is
// handed over as it is.
void Kzhx6SessionedWrapper::getRelayPositions(const char* relayList, int32_t* positions) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_getRelayPositions(handle_, relayList, positions, status);
    });
}

void Kzhx6SessionedWrapper::getRelayCounts(const char* relayList, uint32_t* relayCounts) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_getRelayCounts(handle_, relayList, relayCounts, status);
    });
}

// relayCounts is only read here, the opposite direction to getRelayCounts.
void Kzhx6SessionedWrapper::setRelayCounts(const char* relayList, const uint32_t* relayCounts) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_setRelayCounts(handle_, relayList, relayCounts, status);
    });
}

// The connection list is passed as text; its syntax is not checked in the wrapper.
void Kzhx6SessionedWrapper::connect(const char* connectionList) {
    detail::callCore([&](kzerr_Status* status) { kzhx6_connect(handle_, connectionList, status); });
}

void Kzhx6SessionedWrapper::disconnect(const char* connectionList) {
    detail::callCore(
        [&](kzerr_Status* status) { kzhx6_disconnect(handle_, connectionList, status); });
}

void Kzhx6SessionedWrapper::disconnectAll() {
    detail::callCore([&](kzerr_Status* status) { kzhx6_disconnectAll(handle_, status); });
}

// Same buffer convention as getRelayName, indexed over channels instead of relays.
void Kzhx6SessionedWrapper::getChannelName(uint64_t index, size_t bufferSize,
                                           size_t* bufferSizeNeeded, char* buffer) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_getChannelName(handle_, index, bufferSize, bufferSizeNeeded, buffer, status);
    });
}

// The result is written to pathStatus; an error recorded in the status throws instead.
void Kzhx6SessionedWrapper::canConnect(const char* channel1, const char* channel2,
                                       int32_t* pathStatus) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_canConnect(handle_, channel1, channel2, pathStatus, status);
    });
}

// maximumTimeMs goes to the core unchanged; the method returns when the core call does.
void Kzhx6SessionedWrapper::waitForSettle(uint32_t maximumTimeMs) {
    detail::callCore(
        [&](kzerr_Status* status) { kzhx6_waitForSettle(handle_, maximumTimeMs, status); });
}

// The three resistance calls are separate core calls; the wrapper keeps no state between them and
// enforces no order of initialize, configure and measure.
void Kzhx6SessionedWrapper::initializeResistanceMeasurements() {
    detail::callCore(
        [&](kzerr_Status* status) { kzhx6_initializeResistanceMeasurements(handle_, status); });
}

void Kzhx6SessionedWrapper::configureResistanceMeasurementsTestPorts(uint32_t testPorts) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_configureResistanceMeasurementsTestPorts(handle_, testPorts, status);
    });
}

void Kzhx6SessionedWrapper::measureResistance(double* measuredResistanceInOhms) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_measureResistance(handle_, measuredResistanceInOhms, status);
    });
}

// temperatureInDegCelsius, relayCounts and resistancesInOhms are passed as writable pointers,
// unlike in writeResistanceBaselines.
void Kzhx6SessionedWrapper::readResistanceBaselines(const char* relayList,
                                                    const int32_t* relayContacts,
                                                    float* temperatureInDegCelsius,
                                                    int32_t* relayCounts,
                                                    double* resistancesInOhms) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_readResistanceBaselines(handle_, relayList, relayContacts, temperatureInDegCelsius,
                                      relayCounts, resistancesInOhms, status);
    });
}

// The mirror of readResistanceBaselines: the arrays are read-only, and the temperature is passed
// by value as the last argument.
void Kzhx6SessionedWrapper::writeResistanceBaselines(const char* relayList,
                                                     const int32_t* relayContacts,
                                                     const int32_t* relayCounts,
                                                     const double* resistancesInOhms,
                                                     float temperatureInDegCelsius) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_writeResistanceBaselines(handle_, relayList, relayContacts, relayCounts,
                                       resistancesInOhms, temperatureInDegCelsius, status);
    });
}

// Each typed getter and setter from here on maps to the core call of the same type; channelName
// and attributeId are not checked here.
void Kzhx6SessionedWrapper::getAttributeUInt32(const char* channelName, int32_t attributeId,
                                               uint32_t* value) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_getAttributeUInt32(handle_, channelName, attributeId, value, status);
    });
}

void Kzhx6SessionedWrapper::setAttributeUInt32(const char* channelName, int32_t attributeId,
                                               uint32_t value) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_setAttributeUInt32(handle_, channelName, attributeId, value, status);
    });
}

void Kzhx6SessionedWrapper::getAttributeInt32(const char* channelName, int32_t attributeId,
                                              int32_t* value) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_getAttributeInt32(handle_, channelName, attributeId, value, status);
    });
}

void Kzhx6SessionedWrapper::setAttributeInt32(const char* channelName, int32_t attributeId,
                                              int32_t value) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_setAttributeInt32(handle_, channelName, attributeId, value, status);
    });
}

void Kzhx6SessionedWrapper::getAttributeDouble(const char* channelName, int32_t attributeId,
                                               double* value) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_getAttributeDouble(handle_, channelName, attributeId, value, status);
    });
}

void Kzhx6SessionedWrapper::setAttributeDouble(const char* channelName, int32_t attributeId,
                                               double value) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_setAttributeDouble(handle_, channelName, attributeId, value, status);
    });
}

// Unlike the name getters, the buffer comes before its size here, following the core call's
// argument order.
void Kzhx6SessionedWrapper::getAttributeString(const char* channelName, int32_t attributeId,
                                               char* buffer, size_t bufferSize,
                                               size_t* bufferSizeNeeded) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_getAttributeString(handle_, channelName, attributeId, buffer, bufferSize,
                                 bufferSizeNeeded, status);
    });
}

void Kzhx6SessionedWrapper::setAttributeString(const char* channelName, int32_t attributeId,
                                               const char* value) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_setAttributeString(handle_, channelName, attributeId, value, status);
    });
}

void Kzhx6SessionedWrapper::getAttributeBoolean(const char* channelName, int32_t attributeId,
                                                bool* value) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_getAttributeBoolean(handle_, channelName, attributeId, value, status);
    });
}

void Kzhx6SessionedWrapper::setAttributeBoolean(const char* channelName, int32_t attributeId,
                                                bool value) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_setAttributeBoolean(handle_, channelName, attributeId, value, status);
    });
}

// Same buffer convention as the name getters, for the path between two channels.
void Kzhx6SessionedWrapper::getPath(const char* channel1, const char* channel2, size_t bufferSize,
                                    size_t* bufferSizeNeeded, char* buffer) {
    detail::callCore([&](kzerr_Status* status) {
        kzhx6_getPath(handle_, channel1, channel2, bufferSize, bufferSizeNeeded, buffer, status);
    });
}

void Kzhx6SessionedWrapper::setPath(const char* pathList) {
    detail::callCore([&](kzerr_Status* status) { kzhx6_setPath(handle_, pathList, status); });
}
}  // namespace kzswitchhx6
