#pragma once

#include <cstddef>
#include <cstdint>

namespace sass {

// The relay-level requests of one module.
class RelayAPIInterface {
public:
    virtual ~RelayAPIInterface() = default;

    // Opens (kRelayActionOpen) or closes (kRelayActionClose) the listed relays.
    virtual void relayControl(const char* relayList, int32_t relayAction) = 0;
    // Name of the relay with the number index, counted from 1, into the caller's buffer.
    virtual void getRelayName(uint64_t index, size_t bufferSize, size_t* bufferSizeNeeded,
                              char* buffer) = 0;
    // One position (kRelayPositionOpen, kRelayPositionClosed) per listed relay.
    virtual void getRelayPositions(const char* relayList, int32_t* positions) = 0;
    // Waits at most the milliseconds for the relays to settle.
    virtual void waitForSettle(uint32_t maximumTimeMilliseconds) = 0;
    virtual bool isDebounced() = 0;

protected:
    RelayAPIInterface() = default;
    RelayAPIInterface(const RelayAPIInterface&) = default;
    RelayAPIInterface& operator=(const RelayAPIInterface&) = default;
};

}  // namespace sass
