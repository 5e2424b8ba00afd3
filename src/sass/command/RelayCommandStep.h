#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <vector>

namespace sass {

// One step of a relay command sequence; the command assembler turns each into one word.
struct RelayCommandStep {
    // Step types.
    static constexpr int32_t kRelayStates = 0;
    static constexpr int32_t kApply = 1;
    static constexpr int32_t kBoundary = 2;
    static constexpr int32_t kWait = 3;

    // Operations of a relay in a relay-states step.
    static constexpr int32_t kOpen = 0;
    static constexpr int32_t kClose = 1;
    static constexpr int32_t kPulsedOpenStart = 2;
    static constexpr int32_t kPulsedCloseStart = 3;
    static constexpr int32_t kPulseEnd = 4;

    static constexpr uint32_t kNoValue = std::numeric_limits<uint32_t>::max();

    int32_t type = kApply;
    uint32_t value = kNoValue;  // microseconds of a wait step
    // Relay index to operation, for relay-states steps only; ascending relay index.
    std::map<uint64_t, int32_t> relayOperations;

    static RelayCommandStep relayStates(uint64_t relay, int32_t operation) {
        return {kRelayStates, kNoValue, {{relay, operation}}};
    }
    static RelayCommandStep apply() { return {kApply, kNoValue, {}}; }
    static RelayCommandStep boundary() { return {kBoundary, kNoValue, {}}; }
    static RelayCommandStep wait(uint32_t microseconds) { return {kWait, microseconds, {}}; }

    friend bool operator==(const RelayCommandStep& lhs, const RelayCommandStep& rhs) {
        return lhs.type == rhs.type && lhs.value == rhs.value &&
               lhs.relayOperations == rhs.relayOperations;
    }
    friend bool operator!=(const RelayCommandStep& lhs, const RelayCommandStep& rhs) {
        return !(lhs == rhs);
    }
};

using RelayCommandSteps = std::vector<RelayCommandStep>;

}  // namespace sass
