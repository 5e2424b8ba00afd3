#pragma once

#include <cstddef>
#include <cstdint>

namespace kzswitchhx6 {

// The core library's operations without a session on one module. Each operation calls the
// sessionless core function of its name; a failure throws kzerr::Exception with the core
// library's code and details.
class Kzhx6SessionlessWrapperInterface {
public:
    virtual ~Kzhx6SessionlessWrapperInterface() = default;

    virtual void reset(const char* topology) = 0;
    virtual void softReset() = 0;
    virtual void selfTest() = 0;
    virtual void relayControl(const char* relayList, int32_t action) = 0;
    virtual void getRelayCounts(const char* relayList, uint32_t* relayCounts) = 0;
    virtual void setRelayCounts(const char* relayList, const uint32_t* relayCounts) = 0;
    virtual void getRelayPosition(const char* relayList, int32_t* positions) = 0;
    virtual void connect(const char* connectionList) = 0;
    virtual void disconnect(const char* connectionList) = 0;
    virtual void disconnectAll() = 0;
    virtual void getRelayName(uint64_t index, size_t bufferSize, size_t* bufferSizeNeeded,
                              char* buffer) = 0;
    virtual void waitForSettle(uint32_t maximumTimeMs) = 0;
    virtual void getChannelName(uint64_t index, size_t bufferSize, size_t* bufferSizeNeeded,
                                char* buffer) = 0;
    virtual void getCurrentTopology(size_t bufferSize, size_t* bufferSizeNeeded, char* buffer) = 0;
    virtual void getAttributeUInt32(const char* channelName, uint32_t attributeId,
                                    uint32_t* value) = 0;
    virtual void getAttributeInt32(const char* channelName, uint32_t attributeId,
                                   int32_t* value) = 0;
    virtual void getAttributeDouble(const char* channelName, uint32_t attributeId,
                                    double* value) = 0;
    virtual void getAttributeBoolean(const char* channelName, uint32_t attributeId,
                                     bool* value) = 0;
    virtual void getAttributeString(const char* channelName, uint32_t attributeId,
                                    size_t bufferSize, size_t* bufferSizeNeeded, char* buffer) = 0;
    // The interface paths of all modules; the wrapper's own path plays no part.
    virtual void getDeviceInterfacePaths(size_t bufferSize, size_t* bufferSizeNeeded,
                                         char* buffer) = 0;
};

}  // namespace kzswitchhx6
