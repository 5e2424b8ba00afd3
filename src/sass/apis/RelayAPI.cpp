/*
 * Serves relay requests for one module. Lists are parsed by the input processor before any lock is
 * taken. Actions go through the writer under AutoSwitchStateBufferLock and are committed before
 * release. waitForSettle sends a boundary, then polls the driver against a SettleBudget measured
 * on the given or monotonic clock.
 */
#include "sass/apis/RelayAPI.h"

#include <algorithm>
#include <string>
#include <vector>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "kzvold/tStatus.h"
#include "sass/apis/RelayOperationErrors.h"
#include "sass/kernelResourceLock/AutoSwitchStateBufferLock.h"
#include "sass/utility/ErrorCodes.h"
#include "sass/utility/stringUtilities.h"

namespace sass {

using nKZVOLDS100::tStatus;

namespace {

constexpr int64_t kNanosecondsPerMillisecond = 1000000;
// Answers above this many milliseconds are slept on; shorter ones are asked again at once.
constexpr uint32_t kSleepThresholdMilliseconds = 200;
// How much sooner than the driver's estimate the next question is asked.
constexpr uint32_t kSleepMarginMilliseconds = 100;

// The budget of one wait on the clock: elapsed and remaining whole milliseconds.
class SettleBudget {
public:
    // One nanosecond is added so spent() turns true only once elapsed time exceeds the budget. A
    // budget of 0 ms is spent after the first nanosecond.
    SettleBudget(SettleClockInterface& clock, uint32_t milliseconds)
        : clock_(clock),
          milliseconds_(milliseconds),
          start_(clock.nowNanoseconds()),
          budgetNanoseconds_(int64_t{milliseconds} * kNanosecondsPerMillisecond + 1) {}

    bool spent() const { return elapsedNanoseconds() >= budgetNanoseconds_; }
    // Elapsed time is cut to whole milliseconds and the result is clamped at 0. With a budget of
    // 1000 ms and 250.7 ms gone, 750 remains.
    uint32_t remainingMilliseconds() const {
        const int64_t elapsed = elapsedNanoseconds() / kNanosecondsPerMillisecond;
        return elapsed >= int64_t{milliseconds_} ? 0
                                                 : milliseconds_ - static_cast<uint32_t>(elapsed);
    }

private:
    // start_ is read once, when the budget is made.
    int64_t elapsedNanoseconds() const { return clock_.nowNanoseconds() - start_; }

    SettleClockInterface& clock_;
    uint32_t milliseconds_;
    int64_t start_;
    int64_t budgetNanoseconds_;
};

}  // namespace

// clock_ is a reference fixed at construction, to the given clock or else to
// monotonicSettleClock().
RelayAPI::RelayAPI(kzhx6::iInterfaceProxy_switch* proxy, const RelayIndexMap& relays,
                   const RelayStepSequencer& sequencer, const CommandCombinerInterface& combiner,
                   const CommandAssemblerInterface& assembler,
                   const RelayIndexSet& initialCloseRelays, RelayDriveBookkeeper& bookkeeper,
                   RelayStates& relayStates, SettleClockInterface* clock)
    : proxy_(proxy),
      relays_(relays),
      relayStates_(relayStates),
      input_(&relays),
      writer_(sequencer, combiner, assembler, initialCloseRelays, bookkeeper, relayStates),
      clock_(clock != nullptr ? *clock : monotonicSettleClock()) {}

void RelayAPI::relayControl(const char* relayList, int32_t relayAction) {
    // Parsed before the lock, so a bad list fails without taking it.
    const RelayActions actions = input_.parseRelayActions(relayList, relayAction);
    AutoSwitchStateBufferLock lock(proxy_, false);
    writer_.execute(actions, lock);
    // The words are committed before the lock is released. A failure in execute leaves this line
    // unreached.
    lock.commit();
    lock.release();
}

void RelayAPI::getRelayName(uint64_t index, size_t bufferSize, size_t* bufferSizeNeeded,
                            char* buffer) {
    // Relays are numbered from 1, so index 1 names entry 0 of the map.
    if (index == 0 || index > relays_.size()) {
        kzerr::ErrorBuilder error(seas_constants::ERR_INVALID_VALUE,
                                  KZ_ERROR_LOCATION("seas_constants::ERR_INVALID_VALUE"));
        error.data().addUsageUInt64("kUsageTypeInvalidValue", index);
        error.raise();
    }
    copyStringToBuffer(relays_.nameOf(static_cast<size_t>(index - 1)), bufferSize, bufferSizeNeeded,
                       buffer);
}

void RelayAPI::getRelayPositions(const char* relayList, int32_t* positions) {
    if (positions == nullptr) {
        kzerr::ErrorBuilder error(seas_constants::ERR_NULL_POINTER,
                                  KZ_ERROR_LOCATION("seas_constants::ERR_NULL_POINTER"));
        error.data();
        error.raise();
    }
    // The list is parsed before the lock. The positions are then read under one lock, so they all
    // come from the same state.
    const std::vector<uint64_t> relays = input_.parseRelayList(relayList);
    AutoSwitchStateBufferLock lock(proxy_, false);
    for (size_t i = 0; i < relays.size(); ++i) {
        positions[i] = relayStates_.at(static_cast<size_t>(relays[i])).isClosed()
                           ? kRelayPositionClosed
                           : kRelayPositionOpen;
    }
    // Nothing was changed, so the lock is released without a commit.
    lock.release();
}

void RelayAPI::sendBoundary() {
    AutoSwitchStateBufferLock lock(proxy_, false);
    // A single boundary action, committed like any other relay write.
    writer_.execute({RelayAction::boundary()}, lock);
    lock.commit();
    lock.release();
}

void RelayAPI::waitForSettle(uint32_t maximumTimeMilliseconds) {
    sendBoundary();
    // The budget starts after the boundary is sent, so sending it does not count against the wait.
    const SettleBudget budget(clock_, maximumTimeMilliseconds);
    // Each question passes the driver what is left of the budget. A failed status throws.
    const auto ask = [this, &budget] {
        tStatus status;
        const uint32_t answer = proxy_->waitForSettle(budget.remainingMilliseconds(), status);
        tStatus::throwIfFailed(status);
        return answer;
    };
    // An answer of 0 means settled and ends the loop. The budget is checked before any sleep.
    for (uint32_t toGo = ask(); toGo != 0; toGo = ask()) {
        if (budget.spent()) {
            tStatus status;
            const uint32_t settlingTime = proxy_->getSettlingTime(status);
            tStatus::throwIfFailed(status);
            // The timeout is reported in microseconds, so 1000 ms is reported as 1000000.
            kzerr::ErrorBuilder error(seas_constants::ERR_MAX_TIME_EXCEEDED,
                                      KZ_ERROR_LOCATION("seas_constants::ERR_MAX_TIME_EXCEEDED"));
            error.data()
                .addUsageUInt64("sass_kUsageTypeTimeout", uint64_t{maximumTimeMilliseconds} * 1000)
                .addElaboration("sass_kAuxTermMicroseconds")
                .addUsageUInt64("kUsageTypeCurrentSettlingTime", settlingTime)
                .addElaboration("sass_kAuxTermMicroseconds");
            error.raise();
        }
        // With 1000 ms left and an answer of 500, the sleep is min(400, 1000). An answer of 150 is
        // asked again at once.
        if (toGo > kSleepThresholdMilliseconds) {
            clock_.sleepMilliseconds(
                std::min(toGo - kSleepMarginMilliseconds, budget.remainingMilliseconds()));
        }
    }
}

bool RelayAPI::isDebounced() {
    const auto settling = [this] {
        tStatus status;
        const bool answer = proxy_->isSettling(status);
        tStatus::throwIfFailed(status);
        return answer;
    };
    // While the relays are settling, no boundary is sent and false is returned at once.
    if (settling()) {
        return false;
    }
    sendBoundary();
    return !settling();
}

}  // namespace sass
