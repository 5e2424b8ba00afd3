/*
 * Checks the clock helpers: converting a realtime timespec into an AbsoluteTimestamp, reading the
 * current timestamp, the monotonic nanosecond counter and the lazily filled clock resolution
 * description. The conversion adds 2082844800 to the realtime second, taken as an unsigned 32-bit
 * value, and multiplies the nanoseconds by 18446744073 to form the fraction.
 */
#include "kzvold/Clock.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ctime>

namespace {

using nKZVOLD000::AbsoluteTimestamp;

// The layout is part of the contract: the 64-bit fraction comes first at offset 0 and the seconds
// at offset 8.
static_assert(offsetof(AbsoluteTimestamp, fraction) == 0, "fraction first");
static_assert(offsetof(AbsoluteTimestamp, seconds) == 8, "seconds second");

struct TimestampCase {
    int64_t seconds;
    long nanoseconds;
    int64_t expectedSeconds;
    uint64_t expectedFraction;
};

class TimestampFromRealtimeTest : public testing::TestWithParam<TimestampCase> {};

// Each case feeds one realtime reading and compares both fields of the result with the worked
// values below.
TEST_P(TimestampFromRealtimeTest, CountsFrom1904) {
    timespec realtime{};
    realtime.tv_sec = static_cast<time_t>(GetParam().seconds);
    realtime.tv_nsec = GetParam().nanoseconds;
    const AbsoluteTimestamp timestamp = nKZVOLD000::timestampFromRealtime(realtime);
    EXPECT_EQ(timestamp.seconds, GetParam().expectedSeconds);
    EXPECT_EQ(timestamp.fraction, GetParam().expectedFraction);
}

// For example, 1700000000 s + 2082844800 = 3782844800, and 1 ns gives a fraction of 18446744073. A
// second of -1 becomes 4294967295 before the offset is added, and 0x100000005 keeps only its low
// 32 bits, 5.
INSTANTIATE_TEST_SUITE_P(
    Readings, TimestampFromRealtimeTest,
    testing::Values(TimestampCase{0, 500000000, 2082844800, 500000000ull * 18446744073ull},
                    TimestampCase{0, 0, 2082844800, 0},
                    TimestampCase{0, 999999999, 2082844800, 999999999ull * 18446744073ull},
                    TimestampCase{1700000000, 1, 3782844800, 18446744073ull},
                    // Seconds are taken as an unsigned 32-bit value.
                    TimestampCase{-1, 0, 4294967295 + 2082844800, 0},
                    TimestampCase{0x100000005, 0, 5 + 2082844800, 0}));

// Bracketed by readings of the same clock: time() reads a coarse copy that may still show the
// previous second, so it cannot bound a fine reading.
TEST(ClockTest, CurrentTimestampFollowsTheRealtimeClock) {
    // The seconds are compared after the same 32-bit truncation and offset that the conversion
    // applies to each bound.
    timespec before{};
    ASSERT_EQ(clock_gettime(CLOCK_REALTIME, &before), 0);
    AbsoluteTimestamp timestamp{};
    AbsoluteTimestamp& result = nKZVOLD000::currentTimestamp(timestamp);
    timespec after{};
    ASSERT_EQ(clock_gettime(CLOCK_REALTIME, &after), 0);
    EXPECT_EQ(&result, &timestamp);
    EXPECT_GE(timestamp.seconds, static_cast<uint32_t>(before.tv_sec) + 2082844800ll);
    EXPECT_LE(timestamp.seconds, static_cast<uint32_t>(after.tv_sec) + 2082844800ll);
}

// Two successive readings must be positive and must not decrease.
TEST(ClockTest, MonotonicNanosecondsNeverGoBack) {
    const int64_t first = nKZVOLD000::monotonicNanoseconds();
    const int64_t second = nKZVOLD000::monotonicNanoseconds();
    EXPECT_GT(first, 0);
    EXPECT_GE(second, first);
}

// Setting up the description a second time must store the same values: ready, with pair32 {1, 0}
// and pair64 {1, 1000}.
TEST(ClockTest, ResolutionDescriptionIsFilledOnDemand) {
    nKZVOLD000::ensureClockResolution();
    nKZVOLD000::initClockResolution();  // a second set-up stores the same values
    const nKZVOLD000::ClockDescription description = nKZVOLD000::clockDescription();
    EXPECT_TRUE(description.ready);
    EXPECT_EQ(description.pair32[0], 1);
    EXPECT_EQ(description.pair32[1], 0);
    EXPECT_EQ(description.pair64[0], 1u);
    EXPECT_EQ(description.pair64[1], 1000u);
}

}  // namespace
