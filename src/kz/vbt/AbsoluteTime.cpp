#include "kz/vbt/AbsoluteTime.h"

#include "kz/vbt/Exceptions.h"

namespace kz {
namespace vbt {
namespace osdep {

namespace {

constexpr uint64_t kHalfSecond = uint64_t{1} << 63;

}  // namespace

std::tm& absTimeToLocalTime(std::tm& out, const AbsoluteTime& time, bool round) {
    int64_t seconds = 0;
    bool overflow = __builtin_sub_overflow(time.seconds, kUnixEpoch.seconds, &seconds);
    if (round) {
        // The epoch offset is even, so the parity of the Unix seconds is that of the input.
        const bool up = time.fraction > kHalfSecond ||
                        (time.fraction == kHalfSecond && (seconds & 1) != 0);
        overflow = overflow || (up && __builtin_add_overflow(seconds, 1, &seconds));
    }
    const auto unixSeconds = static_cast<time_t>(seconds);
    if (overflow || ::localtime_r(&unixSeconds, &out) == nullptr) {
        throw exception::OutOfRange(71, __FILE__);
    }
    return out;
}

AbsoluteTime localDateTimeToAbsTime(const std::tm& fields) {
    std::tm copy = fields;  // mktime normalises its argument
    const time_t unixSeconds = ::mktime(&copy);
    if (unixSeconds <= 0) {
        throw exception::OutOfRange(44, __FILE__);
    }
    return AbsoluteTime{0, static_cast<int64_t>(unixSeconds) + kUnixEpoch.seconds};
}

}  // namespace osdep
}  // namespace vbt
}  // namespace kz
