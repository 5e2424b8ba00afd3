#pragma once

#include <cstdint>
#include <string>

#include "atat/CaseInsensitiveComparison.h"

namespace atat {

// Relative tolerance below which two doubles are the same value.
inline constexpr double kDoubleComparisonTolerance = 1e-12;

// How ranges decide that two values are the same. Integers and flags compare exactly.
template <typename T>
struct DefaultComparison {
    static bool equal(const T& lhs, const T& rhs) { return lhs == rhs; }
};

// Doubles compare with a relative tolerance, so that a value read back through a conversion
// still matches the bound it was meant to hit.
template <>
struct DefaultComparison<double> {
    // -1, 0 or 1. Equal when the relative difference is below the tolerance; against zero the
    // magnitude of the other value counts. A NaN on either side gives 1.
    static int32_t compare(double lhs, double rhs);

    static bool equal(double lhs, double rhs) { return compare(lhs, rhs) == 0; }
};

// Texts compare as users type them: caseless UTF-8.
template <>
struct DefaultComparison<std::string> : CaseInsensitiveComparison {};

}  // namespace atat
