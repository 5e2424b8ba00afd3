/*
 * Declares the abstract set of session-bound core operations, so Session and helpers such as
 * channelNameOf and instrumentModel can work against any implementation. Session uses the text
 * queries in two steps: first a call with bufferSize 0 and a null buffer to learn the size in
 * bufferSizeNeeded, then a second call that fills a buffer of that size. For resistance testing,
 * Session's relay test calls disconnectAll before initializeResistanceMeasurements, then
 * configures ports and measures separately.
 */
#pragma once

#include <cstddef>
#include <cstdint>

namespace kzswitchhx6 {

// One session of the core library. Each operation calls the core function of its name with the
// session handle first; a failure throws kzerr::Exception with the core library's code and
// details.
class Kzhx6SessionedWrapperInterface {
public:
    // Virtual, so deleting an implementation through a pointer to this interface runs its own
    // destructor.
    virtual ~Kzhx6SessionedWrapperInterface() = default;

    virtual void relayControl(const char* relayList, int32_t action) = 0;
    virtual void getRelayName(uint64_t index, size_t bufferSize, size_t* bufferSizeNeeded,
                              char* buffer) = 0;
    virtual void getRelayPositions(const char* relayList, int32_t* positions) = 0;
    virtual void getRelayCounts(const char* relayList, uint32_t* relayCounts) = 0;
    virtual void setRelayCounts(const char* relayList, const uint32_t* relayCounts) = 0;
    virtual void connect(const char* connectionList) = 0;
    virtual void disconnect(const char* connectionList) = 0;
    virtual void disconnectAll() = 0;
    virtual void getChannelName(uint64_t index, size_t bufferSize, size_t* bufferSizeNeeded,
                                char* buffer) = 0;
    // Session passes names it has already resolved to physical channels; pathStatus reaches the
    // caller unchanged.
    virtual void canConnect(const char* channel1, const char* channel2, int32_t* pathStatus) = 0;
    virtual void waitForSettle(uint32_t maximumTimeMs) = 0;
    virtual void initializeResistanceMeasurements() = 0;
    virtual void configureResistanceMeasurementsTestPorts(uint32_t testPorts) = 0;
    // Session starts the value at infinity and reads a result beyond the largest finite double as
    // no path.
    virtual void measureResistance(double* measuredResistanceInOhms) = 0;
    virtual void readResistanceBaselines(const char* relayList, const int32_t* relayContacts,
                                         float* temperatureInDegCelsius, int32_t* relayCounts,
                                         double* resistancesInOhms) = 0;
    virtual void writeResistanceBaselines(const char* relayList, const int32_t* relayContacts,
                                          const int32_t* relayCounts,
                                          const double* resistancesInOhms,
                                          float temperatureInDegCelsius) = 0;
    // Session passes nullptr or an empty channel name for attributes of the module as a whole,
    // such as channel count, model and settling time.
    virtual void getAttributeUInt32(const char* channelName, int32_t attributeId,
                                    uint32_t* value) = 0;
    virtual void setAttributeUInt32(const char* channelName, int32_t attributeId,
                                    uint32_t value) = 0;
    virtual void getAttributeInt32(const char* channelName, int32_t attributeId,
                                   int32_t* value) = 0;
    virtual void setAttributeInt32(const char* channelName, int32_t attributeId, int32_t value) = 0;
    virtual void getAttributeDouble(const char* channelName, int32_t attributeId,
                                    double* value) = 0;
    virtual void setAttributeDouble(const char* channelName, int32_t attributeId, double value) = 0;
    // The argument order is buffer, size, needed, unlike the size-first order of getRelayName,
    // getChannelName and getPath.
    virtual void getAttributeString(const char* channelName, int32_t attributeId, char* buffer,
                                    size_t bufferSize, size_t* bufferSizeNeeded) = 0;
    virtual void setAttributeString(const char* channelName, int32_t attributeId,
                                    const char* value) = 0;
    virtual void getAttributeBoolean(const char* channelName, int32_t attributeId, bool* value) = 0;
    virtual void setAttributeBoolean(const char* channelName, int32_t attributeId, bool value) = 0;
    virtual void getPath(const char* channel1, const char* channel2, size_t bufferSize,
                         size_t* bufferSizeNeeded, char* buffer) = 0;
    virtual void setPath(const char* pathList) = 0;
};

}  // namespace kzswitchhx6
