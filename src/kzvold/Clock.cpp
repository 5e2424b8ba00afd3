/*
 * Reads the monotonic and realtime clocks, converts realtime readings into AbsoluteTimestamp
 * values counted from 1904, and keeps one process-wide clock description in function-local static
 * atomics. initClockResolution publishes the description with a release store of ready.
 * clockDescription loads ready with acquire before the other fields, so a snapshot that sees ready
 * as true also sees the stored values. ensureClockResolution fills the description lazily on first
 * use.
 */
#include "kzvold/Clock.h"

#include <atomic>

namespace nKZVOLD000 {
namespace {

// Atomic fields: threads may race on set-up, which stores the same values.
struct SharedClockDescription {
    std::atomic<int32_t> pair32[2] = {};
    std::atomic<uint64_t> pair64[2] = {};
    std::atomic<bool> ready{false};
};

SharedClockDescription& sharedDescription() {
    static SharedClockDescription description;
    return description;
}

}  // namespace

int64_t monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // tv_sec is widened before multiplying, so a 32-bit time_t cannot overflow; 2 s and 5 ns give
    // 2000000005.
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

AbsoluteTimestamp timestampFromRealtime(const timespec& realtime) {
    AbsoluteTimestamp timestamp;
    // tv_nsec stays below 10^9, so the product fits in 64 bits; 500000000 ns gives
    // 9223372036500000000, just under 2^63, which is half a second.
    timestamp.fraction = static_cast<uint64_t>(realtime.tv_nsec) * kFractionPerNanosecond;
    timestamp.seconds =
        static_cast<int64_t>(static_cast<uint32_t>(realtime.tv_sec)) + kSecondsFrom1904To1970;
    return timestamp;
}

AbsoluteTimestamp& currentTimestamp(AbsoluteTimestamp& out) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    out = timestampFromRealtime(now);
    return out;
}

void initClockResolution() {
    SharedClockDescription& description = sharedDescription();
    description.pair32[0].store(1, std::memory_order_relaxed);
    description.pair32[1].store(0, std::memory_order_relaxed);
    description.pair64[0].store(1, std::memory_order_relaxed);
    description.pair64[1].store(1000, std::memory_order_relaxed);
    description.ready.store(true, std::memory_order_release);
}

void ensureClockResolution() {
    if (!sharedDescription().ready.load(std::memory_order_acquire)) {
        initClockResolution();
    }
}

ClockDescription clockDescription() {
    const SharedClockDescription& shared = sharedDescription();
    ClockDescription description;
    description.ready = shared.ready.load(std::memory_order_acquire);
    description.pair32[0] = shared.pair32[0].load(std::memory_order_relaxed);
    description.pair32[1] = shared.pair32[1].load(std::memory_order_relaxed);
    description.pair64[0] = shared.pair64[0].load(std::memory_order_relaxed);
    description.pair64[1] = shared.pair64[1].load(std::memory_order_relaxed);
    return description;
}

}  // namespace nKZVOLD000
