#pragma once

#include <cstdint>
#include <ctime>

namespace kz {
namespace vbt {

// Absolute time: a fraction of a second in units of 2^-64 s, then whole seconds since
// 1904-01-01 00:00:00 UTC.
struct AbsoluteTime {
    uint64_t fraction;
    int64_t seconds;
};

inline constexpr AbsoluteTime kUnixEpoch{0, 2082844800};
inline constexpr AbsoluteTime kSmallestTime{0, INT64_MIN};
inline constexpr AbsoluteTime kLargestTime{UINT64_MAX, INT64_MAX};

namespace osdep {

// The calendar fields of `time` in the process's time zone, written to `out`. With `round`
// the time goes to the nearest whole second, an exact half to the even one; without, it is
// cut down to the second. A time the calendar cannot hold throws OutOfRange.
std::tm& absTimeToLocalTime(std::tm& out, const AbsoluteTime& time, bool round);

// The time of the local calendar fields (tm_isdst -1 lets the system decide); a time at or
// before 1970-01-01 00:00:00 UTC, or fields the system refuses, throw OutOfRange.
AbsoluteTime localDateTimeToAbsTime(const std::tm& fields);

}  // namespace osdep
}  // namespace vbt
}  // namespace kz
