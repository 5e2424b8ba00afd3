#pragma once

#include <cstdint>
#include <string>

#include "atat/Hooks.h"
#include "atat/NotSettable.h"
#include "atat/NullRange.h"

namespace atat {

// The process-wide hooks shared by all attributes of one value type (int32_t, double, bool,
// std::string): built once while the library loads, destroyed when it unloads, never changed
// in between, so every thread uses them without a lock.

// Accepts every value (a double refuses NaN with kNullRangeErrorCode).
template <typename T>
NullRange<T>& nullRange();

template <typename T>
NullGetter<T>& nullGetter();

template <typename T>
NullSetter<T>& nullSetter();

// The setter of read-only attributes, refusing with kNotSettableErrorCode.
template <typename T>
NotSettable<T>& notSettable();

#define ATAT_DECLARE_NULL_OBJECTS(T)                \
    extern template NullRange<T>& nullRange<T>();   \
    extern template NullGetter<T>& nullGetter<T>(); \
    extern template NullSetter<T>& nullSetter<T>(); \
    extern template NotSettable<T>& notSettable<T>();

ATAT_DECLARE_NULL_OBJECTS(int32_t)
ATAT_DECLARE_NULL_OBJECTS(double)
ATAT_DECLARE_NULL_OBJECTS(bool)
ATAT_DECLARE_NULL_OBJECTS(std::string)

#undef ATAT_DECLARE_NULL_OBJECTS

}  // namespace atat
