#include "atat/NullObjects.h"

#include "atat/AttributeCodes.h"

namespace atat {

// Each object is built on first use, which the initialiser below makes happen at load unless
// another initialiser got there first; the compiler's guard makes that once only and registers
// the destruction at exit.
template <typename T>
NullRange<T>& nullRange() {
    static NullRange<T> instance(kNullRangeErrorCode);
    return instance;
}

template <typename T>
NullGetter<T>& nullGetter() {
    static NullGetter<T> instance;
    return instance;
}

template <typename T>
NullSetter<T>& nullSetter() {
    static NullSetter<T> instance;
    return instance;
}

template <typename T>
NotSettable<T>& notSettable() {
    static NotSettable<T> instance(kNotSettableErrorCode);
    return instance;
}

#define ATAT_DEFINE_NULL_OBJECTS(T)          \
    template NullRange<T>& nullRange<T>();   \
    template NullGetter<T>& nullGetter<T>(); \
    template NullSetter<T>& nullSetter<T>(); \
    template NotSettable<T>& notSettable<T>();

ATAT_DEFINE_NULL_OBJECTS(int32_t)
ATAT_DEFINE_NULL_OBJECTS(double)
ATAT_DEFINE_NULL_OBJECTS(bool)
ATAT_DEFINE_NULL_OBJECTS(std::string)

#undef ATAT_DEFINE_NULL_OBJECTS

namespace {

template <typename T>
void buildNullObjects() {
    nullRange<T>();
    nullGetter<T>();
    nullSetter<T>();
    notSettable<T>();
}

// Builds them all before any session can exist.
struct BuildAtLoad {
    BuildAtLoad() {
        buildNullObjects<int32_t>();
        buildNullObjects<double>();
        buildNullObjects<bool>();
        buildNullObjects<std::string>();
    }
} const buildAtLoad;

}  // namespace

}  // namespace atat
