#pragma once

#include <cstdint>
#include <locale>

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

// The "C" locale, made on first use; the library forces it into existence at load.
const std::locale& classicLocale();

}  // namespace vbt
}  // namespace kz
