#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "atat/DefaultComparison.h"
#include "atat/Range.h"
#include "atat/RefusalCode.h"

namespace atat {

// Throws the refusal of a NaN written where no range was given: the code with the value and a
// comment. With code 0 the thrown status holds no error.
[[noreturn]] void raiseNotANumber(int32_t errorCode, double value);

// The range of an attribute built without one: every value passes unchanged, except that a
// double refuses NaN (no device setting is ever "not a number").
template <typename T, typename Comparison = DefaultComparison<T>>
class NullRange : public Range<T> {
public:
    // errorCode: code of the refused NaN; 0 throws std::invalid_argument.
    explicit NullRange(int32_t errorCode) : errorCode_(requireRefusalCode(errorCode)) {}

    T coerce(const T& requested) const override {
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(requested)) {
                raiseNotANumber(errorCode_, requested);
            }
        }
        return requested;
    }

    bool equal(const T& lhs, const T& rhs) const override { return Comparison::equal(lhs, rhs); }

    int32_t errorCode() const { return errorCode_; }

private:
    int32_t errorCode_;
};

}  // namespace atat
