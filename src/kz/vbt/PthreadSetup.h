#pragma once

#include <pthread.h>

namespace kz {
namespace vbt {
namespace osdep {

// How a recursive mutex is made.
struct RecursiveMutexOptions {
    bool priorityInheritance = true;
    // Lives in memory that several processes map.
    bool processShared = false;
    // A lock whose owner died is handed on with EOWNERDEAD instead of blocking for ever.
    bool robust = false;
};

// The one place that makes a recursive mutex: true when every step succeeded; otherwise the
// mutex was not made and must not be destroyed.
bool initRecursiveMutex(pthread_mutex_t& mutex, const RecursiveMutexOptions& options = {});

// Makes a condition variable whose timed waits run on the monotonic clock, or on the default
// clock when that cannot be chosen (`monotonic`, when given, tells which); false when none could
// be made.
bool initMonotonicCondition(pthread_cond_t& condition, bool* monotonic = nullptr);

}  // namespace osdep
}  // namespace vbt
}  // namespace kz
