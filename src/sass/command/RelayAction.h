/*
 * Defines the relay action record that translators build and that the drive filter and step
 * sequencer consume; the factories fill the fields an action does not use with sentinel values.
 */
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

namespace sass {

// One change asked of the relays, or a mark between changes.
struct RelayAction {
    static constexpr int32_t kBoundary = 0;
    static constexpr int32_t kWait = 1;
    static constexpr int32_t kOpen = 2;
    static constexpr int32_t kClose = 3;
    // Sentinels marking a field the action does not use.
    static constexpr uint32_t kNoValue = std::numeric_limits<uint32_t>::max();
    static constexpr uint64_t kNoRelay = std::numeric_limits<uint64_t>::max();

    // A default-built action is a boundary with both sentinels.
    int32_t kind = kBoundary;
    uint32_t value = kNoValue;  // microseconds of a wait
    uint64_t relay = kNoRelay;  // index in the topology's relay table

    static RelayAction open(uint64_t relay) { return {kOpen, kNoValue, relay}; }
    static RelayAction close(uint64_t relay) { return {kClose, kNoValue, relay}; }
    static RelayAction boundary() { return {kBoundary, kNoValue, kNoRelay}; }
    static RelayAction wait(uint32_t microseconds) { return {kWait, microseconds, kNoRelay}; }

    // Compares all three fields, so two waits of different durations differ, and so do opens of
    // different relays.
    friend bool operator==(const RelayAction& lhs, const RelayAction& rhs) {
        return lhs.kind == rhs.kind && lhs.value == rhs.value && lhs.relay == rhs.relay;
    }
    friend bool operator!=(const RelayAction& lhs, const RelayAction& rhs) { return !(lhs == rhs); }
};

using RelayActions = std::vector<RelayAction>;

}  // namespace sass
