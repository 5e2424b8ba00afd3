/*
 * Provides the settle clock on the kzvold monotonic nanosecond counter. It waits for a deadline by
 * sleeping the remaining whole milliseconds and then polling the clock for the last fraction.
 */
#include "sass/apis/SettleClock.h"

#include <time.h>

#include "kzvold/Clock.h"

namespace sass {
namespace {

constexpr int64_t kNanosecondsPerMillisecond = 1000000;

}  // namespace

int64_t MonotonicSettleClock::nowNanoseconds() {
    nKZVOLD000::ensureClockResolution();
    return nKZVOLD000::monotonicNanoseconds();
}

void MonotonicSettleClock::sleepMilliseconds(uint32_t milliseconds) {
    // The +1 makes the wait strictly longer than asked: for 5 ms the deadline is start + 5,000,001
    // ns, so a read exactly 5 ms later still loops.
    const int64_t end = nowNanoseconds() + int64_t{milliseconds} * kNanosecondsPerMillisecond + 1;
    for (;;) {
        const int64_t remaining = end - nowNanoseconds();
        if (remaining <= 0) {
            return;
        }
        const int64_t wholeMilliseconds = remaining / kNanosecondsPerMillisecond;
        // With under a millisecond left no sleep is issued, and the loop spins on the clock until
        // the deadline passes.
        if (wholeMilliseconds > 0) {
            timespec step{};
            step.tv_sec = static_cast<time_t>(wholeMilliseconds / 1000);
            step.tv_nsec =
                static_cast<long>((wholeMilliseconds % 1000) * kNanosecondsPerMillisecond);
            // An interrupted sleep ends early; the loop measures what is left.
            nanosleep(&step, nullptr);
        }
    }
}

SettleClockInterface& monotonicSettleClock() {
    static MonotonicSettleClock clock;
    return clock;
}

}  // namespace sass
