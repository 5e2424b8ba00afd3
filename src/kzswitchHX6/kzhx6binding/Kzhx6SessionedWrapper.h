/*
 * Declares the owner of one open core session. Each constructor opens a session and stores its
 * handle, the destructor closes it, and every switching, relay, resistance and attribute call
 * forwards to the core with that handle first. Session code gets instances from HX6SessionFactory
 * and keeps them behind shared pointers. This lets it swap a device binding for a simulated one.
 */
#pragma once

#include <cstdint>

#include "kzswitchHX6/kzhx6binding/Kzhx6SessionedWrapperInterface.h"

namespace kzswitchhx6 {

// Owns one session of the core library: constructed, the session is open; destroyed, closed.
class Kzhx6SessionedWrapper : public Kzhx6SessionedWrapperInterface {
public:
    // A session on the module at interfacePath, or a simulated one that shares its switch
    // state.
    Kzhx6SessionedWrapper(const char* interfacePath, bool simulate);
    // A simulated session of the topology; resourceName, when not null, is a buffer of at least
    // 256 bytes, and an empty one receives the generated name.
    Kzhx6SessionedWrapper(char* resourceName, const char* topology);
    // Copying is refused because two objects holding the same handle would each close the session
    // in their destructors.
    Kzhx6SessionedWrapper(const Kzhx6SessionedWrapper&) = delete;
    Kzhx6SessionedWrapper& operator=(const Kzhx6SessionedWrapper&) = delete;
    // Virtual through the interface, so deleting through a base pointer still closes the session.
    ~Kzhx6SessionedWrapper() override;

    void relayControl(const char* relayList, int32_t action) override;
    // Session calls this once with size 0 and a null buffer to learn the needed size, then again
    // with a buffer of that size; getChannelName and getPath are used the same way.
    void getRelayName(uint64_t index, size_t bufferSize, size_t* bufferSizeNeeded,
                      char* buffer) override;
    void getRelayPositions(const char* relayList, int32_t* positions) override;
    void getRelayCounts(const char* relayList, uint32_t* relayCounts) override;
    void setRelayCounts(const char* relayList, const uint32_t* relayCounts) override;
    void connect(const char* connectionList) override;
    void disconnect(const char* connectionList) override;
    void disconnectAll() override;
    void getChannelName(uint64_t index, size_t bufferSize, size_t* bufferSizeNeeded,
                        char* buffer) override;
    void canConnect(const char* channel1, const char* channel2, int32_t* pathStatus) override;
    void waitForSettle(uint32_t maximumTimeMs) override;
    void initializeResistanceMeasurements() override;
    void configureResistanceMeasurementsTestPorts(uint32_t testPorts) override;
    // Session starts the value at infinity and treats a result above the largest finite double as
    // no path detected.
    void measureResistance(double* measuredResistanceInOhms) override;
    void readResistanceBaselines(const char* relayList, const int32_t* relayContacts,
                                 float* temperatureInDegCelsius, int32_t* relayCounts,
                                 double* resistancesInOhms) override;
    void writeResistanceBaselines(const char* relayList, const int32_t* relayContacts,
                                  const int32_t* relayCounts, const double* resistancesInOhms,
                                  float temperatureInDegCelsius) override;
    void getAttributeUInt32(const char* channelName, int32_t attributeId, uint32_t* value) override;
    void setAttributeUInt32(const char* channelName, int32_t attributeId, uint32_t value) override;
    void getAttributeInt32(const char* channelName, int32_t attributeId, int32_t* value) override;
    void setAttributeInt32(const char* channelName, int32_t attributeId, int32_t value) override;
    void getAttributeDouble(const char* channelName, int32_t attributeId, double* value) override;
    void setAttributeDouble(const char* channelName, int32_t attributeId, double value) override;
    // The buffer comes before its size here, unlike getRelayName, getChannelName and getPath,
    // where the size leads.
    void getAttributeString(const char* channelName, int32_t attributeId, char* buffer,
                            size_t bufferSize, size_t* bufferSizeNeeded) override;
    void setAttributeString(const char* channelName, int32_t attributeId,
                            const char* value) override;
    void getAttributeBoolean(const char* channelName, int32_t attributeId, bool* value) override;
    void setAttributeBoolean(const char* channelName, int32_t attributeId, bool value) override;
    void getPath(const char* channel1, const char* channel2, size_t bufferSize,
                 size_t* bufferSizeNeeded, char* buffer) override;
    void setPath(const char* pathList) override;

private:
    // Core session handle set by a constructor and passed first to every core call; it stays 0
    // until a constructor sets it.
    uint64_t handle_ = 0;
};

}  // namespace kzswitchhx6
