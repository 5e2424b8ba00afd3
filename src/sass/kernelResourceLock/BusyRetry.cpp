/*
 * Supplies the real steady clock and thread sleep behind busy retries, and the pause schedule:
 * resends below kImmediateBusyResends get no pause, and later ones get a pause that doubles from
 * kFirstBusyPause and is capped at kLongestBusyPause.
 */
#include "sass/kernelResourceLock/BusyRetry.h"

#include <algorithm>
#include <thread>

namespace sass {

namespace {

class SteadyBusyRetryClock final : public BusyRetryClockInterface {
public:
    std::chrono::steady_clock::time_point now() override {
        return std::chrono::steady_clock::now();
    }
    void sleepFor(std::chrono::steady_clock::duration pause) override {
        std::this_thread::sleep_for(pause);
    }
};

}  // namespace

BusyRetryClockInterface& steadyBusyRetryClock() {
    // A function-local static, so it is built once on the first call, even with concurrent
    // callers.
    static SteadyBusyRetryClock clock;
    return clock;
}

std::chrono::steady_clock::duration busyPauseBefore(unsigned resend) {
    if (resend < kImmediateBusyResends) {
        return std::chrono::steady_clock::duration::zero();
    }
    // For example, resend 3 waits 100 µs and resend 4 waits 200 µs, while resend 12 doubles to
    // 51.2 ms and is cut to 50 ms.
    std::chrono::steady_clock::duration pause = kFirstBusyPause;
    // Doubling stops at the longest pause, so no count of resends overflows it.
    for (unsigned step = kImmediateBusyResends; step < resend && pause < kLongestBusyPause;
         ++step) {
        pause *= 2;
    }
    return std::min<std::chrono::steady_clock::duration>(pause, kLongestBusyPause);
}

}  // namespace sass
