#pragma once

#include <type_traits>

#include "kz/vbt/Exceptions.h"

namespace kz {
namespace vbt {

// Integer arithmetic that refuses to wrap: an overflowing result throws OutOfRange.
template <class T>
T safeAdd(T left, T right) {
    static_assert(std::is_integral<T>::value, "integers only");
    T sum;
    if (__builtin_add_overflow(left, right, &sum)) {
        throw exception::OutOfRange(125, __FILE__);
    }
    return sum;
}

template <class T>
T safeMultiply(T left, T right) {
    static_assert(std::is_integral<T>::value, "integers only");
    T product;
    if (__builtin_mul_overflow(left, right, &product)) {
        throw exception::OutOfRange(163, __FILE__);
    }
    return product;
}

}  // namespace vbt
}  // namespace kz
