/*
 * Checks conversion between AbsoluteTime, a count of seconds plus a 64-bit fraction of a second,
 * and a std::tm in the process's local time. TimeZone swaps the TZ variable for a scope, fields
 * builds the std::tm a case expects and show prints one, so each case compares readable text.
 * Cases cover rounding of the fraction, time zones and summer time, refusal of the extreme times,
 * and refusal of local times at or before the Unix epoch, with a round trip back to the same
 * fields.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "kz/vbt/AbsoluteTime.h"
#include "kz/vbt/Exceptions.h"

namespace {

using kz::vbt::AbsoluteTime;
using kz::vbt::kUnixEpoch;
using kz::vbt::exception::OutOfRange;
using kz::vbt::osdep::absTimeToLocalTime;
using kz::vbt::osdep::localDateTimeToAbsTime;

// 2^63 is half the fraction's range, so as a fraction it is exactly half a second.
constexpr uint64_t kHalf = uint64_t{1} << 63;

// Sets the process's time zone for a scope.
class TimeZone {
public:
    // Keeps the previous TZ, if any, for the destructor; tzset makes the C library reread the
    // variable after the change.
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            saved_ = old;
            hadZone_ = true;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // Tests share one process environment, so leaving TZ changed would shift every later
    // conversion.
    ~TimeZone() {
        if (hadZone_) {
            ::setenv("TZ", saved_.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    std::string saved_;
    bool hadZone_ = false;
};

std::tm fields(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // -1 leaves it to the conversion to decide whether summer time applies to the given fields.
    tm.tm_isdst = -1;
    return tm;
}

std::string show(const std::tm& tm) {
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

// An exact half rounds to the even second: 2.5 gives 2, 3.5 gives 4, and -0.5 before the Unix
// epoch gives 0. One unit above or below the half rounds normally, without rounding even the
// largest fraction is dropped, and 59.5 carries into the next minute.
TEST(AbsTimeToLocalTime, RoundsAnExactHalfToTheEvenSecond) {
    const TimeZone zone("UTC0");
    const int64_t epoch = kUnixEpoch.seconds;
    const struct {
        AbsoluteTime time;
        bool round;
        const char* expected;
    } cases[] = {
        {{kHalf, epoch + 2}, true, "1970-01-01 00:00:02"},
        {{kHalf, epoch + 3}, true, "1970-01-01 00:00:04"},
        {{kHalf, epoch - 1}, true, "1970-01-01 00:00:00"},  // odd before the Unix epoch
        {{kHalf + 1, epoch + 2}, true, "1970-01-01 00:00:03"},
        {{kHalf - 1, epoch + 3}, true, "1970-01-01 00:00:03"},
        {{UINT64_MAX, epoch + 3}, false, "1970-01-01 00:00:03"},
        {{kHalf, epoch + 59}, true, "1970-01-01 00:01:00"},
        {{0, 0}, false, "1904-01-01 00:00:00"},
    };
    for (const auto& item : cases) {
        std::tm out{};
        EXPECT_EQ(show(absTimeToLocalTime(out, item.time, item.round)), item.expected)
            << item.time.seconds - epoch << " s, fraction " << item.time.fraction;
    }
}

TEST(AbsTimeToLocalTime, UsesTheProcessTimeZoneAndRefusesTheExtremes) {
    {
        // One hour ahead of UTC in winter and two in summer, when tm_isdst is set.
        const TimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
        std::tm out{};
        EXPECT_EQ(show(absTimeToLocalTime(out, kUnixEpoch, true)), "1970-01-01 01:00:00");
        const AbsoluteTime summer{0, kUnixEpoch.seconds + 1688212800};  // 2023-07-01 12:00 UTC
        EXPECT_EQ(show(absTimeToLocalTime(out, summer, false)), "2023-07-01 14:00:00");
        EXPECT_EQ(out.tm_isdst, 1);
    }
    const TimeZone zone("UTC0");
    for (const auto& extreme : {kz::vbt::kSmallestTime, kz::vbt::kLargestTime}) {
        for (const bool round : {false, true}) {
            std::tm out{};
            EXPECT_THROW(absTimeToLocalTime(out, extreme, round), OutOfRange)
                << extreme.seconds << " round " << round;
        }
    }
}

// A local time equal to the Unix epoch is refused, so in a zone one hour ahead 01:00:00 is refused
// and 01:00:01 accepted; accepted times have no fraction and convert back to the same fields.
TEST(LocalDateTimeToAbsTime, RefusesTimesUpToTheUnixEpoch) {
    const struct {
        const char* zone;
        std::tm fields;
        bool valid;
        int64_t unixSeconds;
    } cases[] = {
        {"UTC0", fields(1970, 1, 1, 0, 0, 0), false, 0},
        {"UTC0", fields(1969, 12, 31, 23, 59, 59), false, 0},
        {"UTC0", fields(1970, 1, 1, 0, 0, 1), true, 1},
        {"CET-1", fields(1970, 1, 1, 1, 0, 0), false, 0},
        {"CET-1", fields(1970, 1, 1, 1, 0, 1), true, 1},
        {"CET-1CEST,M3.5.0,M10.5.0/3", fields(2023, 7, 1, 14, 0, 0), true, 1688212800},
        {"CET-1CEST,M3.5.0,M10.5.0/3", fields(2023, 1, 1, 13, 0, 0), true, 1672574400},
    };
    for (const auto& item : cases) {
        const TimeZone zone(item.zone);
        const std::string label = std::string(item.zone) + " " + show(item.fields);
        if (!item.valid) {
            EXPECT_THROW(localDateTimeToAbsTime(item.fields), OutOfRange) << label;
            continue;
        }
        const AbsoluteTime time = localDateTimeToAbsTime(item.fields);
        EXPECT_EQ(time.seconds, kUnixEpoch.seconds + item.unixSeconds) << label;
        EXPECT_EQ(time.fraction, 0u) << label;
        std::tm back{};
        EXPECT_EQ(show(absTimeToLocalTime(back, time, true)), show(item.fields)) << label;
    }
}

}  // namespace
