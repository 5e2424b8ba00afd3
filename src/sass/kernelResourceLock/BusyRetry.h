#pragma once

#include <chrono>

namespace sass {

// The clock and the sleep with which busy answers of the driver are waited out; tests give their
// own to follow the schedule without waiting.
class BusyRetryClockInterface {
public:
    virtual ~BusyRetryClockInterface() = default;

    virtual std::chrono::steady_clock::time_point now() = 0;
    virtual void sleepFor(std::chrono::steady_clock::duration pause) = 0;

protected:
    BusyRetryClockInterface() = default;
    BusyRetryClockInterface(const BusyRetryClockInterface&) = default;
    BusyRetryClockInterface& operator=(const BusyRetryClockInterface&) = default;
};

// The steady clock and a sleep of the calling thread; one object for the whole process.
BusyRetryClockInterface& steadyBusyRetryClock();

// A busy answer is mostly an interrupted request that goes through when sent again, so the
// first resends follow at once; a driver that stays busy is then asked after pauses that double
// from the first to the longest, instead of being kept busy by a spinning caller.
inline constexpr unsigned kImmediateBusyResends = 3;
inline constexpr std::chrono::microseconds kFirstBusyPause{100};
inline constexpr std::chrono::milliseconds kLongestBusyPause{50};

// The pause before resend number `resend`, counted from 0.
std::chrono::steady_clock::duration busyPauseBefore(unsigned resend);

}  // namespace sass
