/*
 * Checks that an integer fits its target type before casting. The two types' signedness chooses a
 * comparison that no implicit conversion can distort.
 */
#pragma once

#include <limits>
#include <type_traits>

#include "kz/vbt/Exceptions.h"

namespace kz {
namespace vbt {

// Converts between integer types; a value that the target cannot hold throws OutOfRange.
template <class To, class From>
To numericCast(From value) {
    static_assert(std::is_integral<To>::value && std::is_integral<From>::value,
                  "integers only");
    bool fits = true;
    if constexpr (std::is_signed<From>::value && !std::is_signed<To>::value) {
        // Negatives are refused first, so the unsigned comparison that follows is exact: int32_t
        // 300 to uint8_t fails at 300 <= 255.
        fits = value >= 0 && static_cast<std::make_unsigned_t<From>>(value) <=
                                 std::numeric_limits<To>::max();
    } else if constexpr (!std::is_signed<From>::value && std::is_signed<To>::value) {
        // The target's maximum, made unsigned, is the only bound, so uint64_t 3000000000 to
        // int32_t fails.
        fits = value <= static_cast<std::make_unsigned_t<To>>(std::numeric_limits<To>::max());
    } else {
        using Common = std::common_type_t<To, From>;
        fits = static_cast<Common>(value) >= static_cast<Common>(std::numeric_limits<To>::min()) &&
               static_cast<Common>(value) <= static_cast<Common>(std::numeric_limits<To>::max());
    }
    if (!fits) {
        throw exception::OutOfRange(67, __FILE__);
    }
    return static_cast<To>(value);
}

}  // namespace vbt
}  // namespace kz
