#pragma once

#include <cstdint>
#include <ctime>

#include "kz/vbt/AbsoluteTime.h"

namespace nKZVOLD000 {

// A point in time counted from 1904-01-01 00:00:00 UTC.
struct AbsoluteTimestamp {
    uint64_t fraction;  // fraction of the second in units of 2^-64 second
    int64_t seconds;    // whole seconds since 1904
};

static_assert(sizeof(AbsoluteTimestamp) == 16, "AbsoluteTimestamp is 16 bytes");

inline constexpr int64_t kSecondsFrom1904To1970 = kz::vbt::kUnixEpoch.seconds;
// 2^64 / 10^9, rounded down: one nanosecond in units of 2^-64 second.
inline constexpr uint64_t kFractionPerNanosecond = 18446744073;

// CLOCK_MONOTONIC in nanoseconds.
int64_t monotonicNanoseconds();

// Converts a CLOCK_REALTIME reading; its seconds are taken as an unsigned 32-bit value.
AbsoluteTimestamp timestampFromRealtime(const timespec& realtime);

// Reads CLOCK_REALTIME into out.
AbsoluteTimestamp& currentTimestamp(AbsoluteTimestamp& out);

// The process-wide description of the clock used by settle waiting. Not ready at load; the
// readers of the clock fill it on first use.
struct ClockDescription {
    int32_t pair32[2];
    uint64_t pair64[2];
    bool ready;
};

// Fills the description: {1, 0}, {1, 1000}, ready. Racing callers store the same values.
void initClockResolution();

// initClockResolution when the description is not ready yet.
void ensureClockResolution();

// A snapshot of the description.
ClockDescription clockDescription();

}  // namespace nKZVOLD000
