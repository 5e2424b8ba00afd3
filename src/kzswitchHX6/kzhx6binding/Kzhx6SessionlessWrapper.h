/*
 * Declares the concrete sessionless wrapper, which stores one interface path and passes it to the
 * core on each call, with no handle to open or close. Session builds a temporary one from its
 * device name for self-test.
 */
#pragma once

#include <string>
#include <utility>

#include "kzswitchHX6/kzhx6binding/Kzhx6SessionlessWrapperInterface.h"

namespace kzswitchhx6 {

// The module at one interface path, reached without a core session: each operation opens and
// closes the module inside the core library, so destroying the wrapper does nothing to it.
class Kzhx6SessionlessWrapper : public Kzhx6SessionlessWrapperInterface {
public:
    // Takes the path by value and moves it in; nothing is opened or checked at construction, so a
    // bad path shows only when a method fails.
    explicit Kzhx6SessionlessWrapper(std::string interfacePath)
        : interfacePath_(std::move(interfacePath)) {}

    void reset(const char* topology) override;
    void softReset() override;
    void selfTest() override;
    void relayControl(const char* relayList, int32_t action) override;
    void getRelayCounts(const char* relayList, uint32_t* relayCounts) override;
    void setRelayCounts(const char* relayList, const uint32_t* relayCounts) override;
    void getRelayPosition(const char* relayList, int32_t* positions) override;
    void connect(const char* connectionList) override;
    void disconnect(const char* connectionList) override;
    void disconnectAll() override;
    void getRelayName(uint64_t index, size_t bufferSize, size_t* bufferSizeNeeded,
                      char* buffer) override;
    void waitForSettle(uint32_t maximumTimeMs) override;
    void getChannelName(uint64_t index, size_t bufferSize, size_t* bufferSizeNeeded,
                        char* buffer) override;
    void getCurrentTopology(size_t bufferSize, size_t* bufferSizeNeeded, char* buffer) override;
    void getAttributeUInt32(const char* channelName, uint32_t attributeId,
                            uint32_t* value) override;
    void getAttributeInt32(const char* channelName, uint32_t attributeId, int32_t* value) override;
    void getAttributeDouble(const char* channelName, uint32_t attributeId, double* value) override;
    void getAttributeBoolean(const char* channelName, uint32_t attributeId, bool* value) override;
    void getAttributeString(const char* channelName, uint32_t attributeId, size_t bufferSize,
                            size_t* bufferSizeNeeded, char* buffer) override;
    void getDeviceInterfacePaths(size_t bufferSize, size_t* bufferSizeNeeded,
                                 char* buffer) override;

private:
    // Sent as a C string to every core call except getDeviceInterfacePaths; it never changes after
    // construction.
    std::string interfacePath_;
};

}  // namespace kzswitchhx6
