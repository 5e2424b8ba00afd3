#pragma once

#include <cstdint>
#include <mutex>

#include "sass/switchstate/SwitchState.h"

namespace sass {

// The number of closed relays (non-zero bytes) in relayStates.
uint64_t countClosedRelays(const RelayStates& relayStates);

// Counts the relays driven at once during one pass of the drive filter.
class PowerUsageTracker {
public:
    // current starts at the number of closed relays in relayStates.
    PowerUsageTracker(uint64_t limit, const RelayStates& relayStates);
    // current starts at the given count.
    PowerUsageTracker(uint64_t limit, uint64_t current) : limit_(limit), current_(current) {}
    PowerUsageTracker(const PowerUsageTracker&) = delete;
    PowerUsageTracker& operator=(const PowerUsageTracker&) = delete;

    // One more driven relay; refused with ERR_CANNOT_EXCEED_RELAY_DRIVE_LIMIT when the count has
    // reached the limit or lies above it (relays closed while the limit was lifted).
    void acquire();
    // One relay fewer.
    void release();

    uint64_t limit() const { return limit_; }
    uint64_t current() const;

private:
    const uint64_t limit_;
    uint64_t current_;
    mutable std::mutex mutex_;
};

}  // namespace sass
