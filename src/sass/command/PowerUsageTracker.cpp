#include "sass/command/PowerUsageTracker.h"

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "sass/command/CommandErrors.h"

namespace sass {

namespace {

// Runs before every filtered relay action list: a plain loop over the bytes, which the compiler
// turns into a few vector steps, instead of a virtual end() per relay.
uint64_t closedRelays(const RelayStates& relayStates) {
    const RelayState* state = relayStates.begin();
    const size_t count = relayStates.size();
    uint64_t closed = 0;
    for (size_t index = 0; index < count; ++index) {
        closed += state[index].isClosed() ? 1U : 0U;
    }
    return closed;
}

}  // namespace

PowerUsageTracker::PowerUsageTracker(uint64_t limit, const RelayStates& relayStates)
    : limit_(limit), current_(closedRelays(relayStates)) {}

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
