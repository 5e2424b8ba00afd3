#include "sass/command/PowerUsageTracker.h"

#include <cstring>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "sass/command/CommandErrors.h"

namespace sass {

// Runs before a filtered relay action list that closes relays, over every relay of the module:
// eight relay bytes at a time, the non-zero ones found by their high bits and added up by one
// multiplication.
uint64_t countClosedRelays(const RelayStates& relayStates) {
    static_assert(sizeof(RelayState) == 1, "one byte per relay");
    constexpr uint64_t kLowBits = 0x7F7F7F7F7F7F7F7FULL;
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    const auto* bytes = reinterpret_cast<const unsigned char*>(relayStates.begin());
    const size_t count = relayStates.size();
    uint64_t closed = 0;
    size_t index = 0;
    for (; index + sizeof(uint64_t) <= count; index += sizeof(uint64_t)) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + index, sizeof(word));
        // High bit of each byte: set when any bit of that byte is.
        const uint64_t nonZero = (((word & kLowBits) + kLowBits) | word) >> 7 & kOnes;
        closed += (nonZero * kOnes) >> 56;
    }
    for (; index < count; ++index) {
        closed += bytes[index] != 0 ? 1U : 0U;
    }
    return closed;
}

PowerUsageTracker::PowerUsageTracker(uint64_t limit, const RelayStates& relayStates)
    : PowerUsageTracker(limit, countClosedRelays(relayStates)) {}

void PowerUsageTracker::acquire() {
    std::lock_guard<std::mutex> hold(mutex_);
    if (current_ >= limit_) {
        kzerr::ErrorBuilder error(
            seas_constants::ERR_CANNOT_EXCEED_RELAY_DRIVE_LIMIT,
            KZ_ERROR_LOCATION("seas_constants::ERR_CANNOT_EXCEED_RELAY_DRIVE_LIMIT"));
        error.data()
            .addUsageUInt64("kUsageTypeSimultaneousRelayDriveLimit", limit_)
            .addUsageUInt64("kUsageTypeSimultaneousRelaysAttemptedDriven", current_ + 1);
        error.raise();
    }
    ++current_;
}

void PowerUsageTracker::release() {
    std::lock_guard<std::mutex> hold(mutex_);
    if (current_ != 0) {
        --current_;
    }
}

uint64_t PowerUsageTracker::current() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return current_;
}

}  // namespace sass
