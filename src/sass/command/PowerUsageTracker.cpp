#include "sass/command/PowerUsageTracker.h"

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "sass/command/CommandErrors.h"

namespace sass {

namespace {

uint64_t closedRelays(const RelayStates& relayStates) {
    uint64_t closed = 0;
    for (const RelayState& state : relayStates) {
        if (state.isClosed()) {
            ++closed;
        }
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
