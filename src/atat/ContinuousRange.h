#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "atat/DefaultComparison.h"
#include "atat/Range.h"
#include "atat/RefusalCode.h"

namespace atat {

// Throws the refusal of a value outside [minimum, maximum] (or NaN): the code with the
// requested value and both bounds. With code 0 the thrown status holds no error.
[[noreturn]] void raiseOutOfRange(int32_t errorCode, double requested, double minimum,
                                  double maximum);

// The values from minimum to maximum. A value within the comparison's tolerance of a bound
// becomes exactly that bound; a value beyond a bound becomes the bound when its flag says so
// and is refused otherwise. NaN is always refused.
template <typename T, typename Comparison = DefaultComparison<T>>
class ContinuousRange : public Range<T> {
    static_assert(std::is_floating_point_v<T>, "a continuous range holds floating-point values");

public:
    // errorCode: code of a refused value; 0 throws std::invalid_argument.
    ContinuousRange(int32_t errorCode, T minimum, T maximum, bool coerceToMinimum,
                    bool coerceToMaximum)
        : errorCode_(requireRefusalCode(errorCode)),
          minimum_(minimum),
          maximum_(maximum),
          coerceToMinimum_(coerceToMinimum),
          coerceToMaximum_(coerceToMaximum) {}

    T coerce(const T& requested) const override {
        const bool below = Comparison::compare(requested, minimum_) < 0;
        if (below && coerceToMinimum_) {
            return minimum_;
        }
        // The comparison calls a NaN greater, which must not pass for "above".
        bool above = false;
        if (!std::isnan(requested) && !std::isnan(maximum_)) {
            above = Comparison::compare(requested, maximum_) > 0;
            if (above && coerceToMaximum_) {
                return maximum_;
            }
        }
        if (below || above || std::isnan(requested)) {
            raiseOutOfRange(errorCode_, requested, minimum_, maximum_);
        }
        if (Comparison::compare(requested, minimum_) == 0) {
            return minimum_;
        }
        if (Comparison::compare(requested, maximum_) == 0) {
            return maximum_;
        }
        return requested;
    }

    bool equal(const T& lhs, const T& rhs) const override {
        return Comparison::compare(lhs, rhs) == 0;
    }

    virtual T getMinimum() const { return minimum_; }
    virtual T getMaximum() const { return maximum_; }

    int32_t errorCode() const { return errorCode_; }

private:
    int32_t errorCode_;
    T minimum_;
    T maximum_;
    bool coerceToMinimum_;
    bool coerceToMaximum_;
};

}  // namespace atat
