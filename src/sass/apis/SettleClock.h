#pragma once

#include <cstdint>

namespace sass {

// The time base of waiting for relays to settle: the monotonic clock and a sleep on it.
class SettleClockInterface {
public:
    virtual ~SettleClockInterface() = default;

    virtual int64_t nowNanoseconds() = 0;
    // Returns once the milliseconds plus one nanosecond have passed on the clock.
    virtual void sleepMilliseconds(uint32_t milliseconds) = 0;
};

// The process's monotonic clock. Sleeps in steps of the remaining whole milliseconds, resumes
// after signals, and polls the last fraction of a millisecond.
class MonotonicSettleClock final : public SettleClockInterface {
public:
    int64_t nowNanoseconds() override;
    void sleepMilliseconds(uint32_t milliseconds) override;
};

// One process-wide instance; it has no state.
SettleClockInterface& monotonicSettleClock();

}  // namespace sass
