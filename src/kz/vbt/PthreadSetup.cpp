/*
 * Builds pthread mutexes and condition variables from attribute objects, each attributes object
 * living only for one creation. A mutex is configured step by step and made only if every step
 * succeeded. A condition tries the monotonic clock first and falls back to default attributes.
 */
#include "kz/vbt/PthreadSetup.h"

#include <time.h>

namespace kz {
namespace vbt {
namespace osdep {

namespace {

// Destroys the attributes object on every path out of a creation.
class MutexAttributes {
public:
    // Records whether init succeeded, so the destructor destroys only an initialised object.
    MutexAttributes() : initialised_(pthread_mutexattr_init(&attributes_) == 0) {}
    ~MutexAttributes() {
        if (initialised_) {
            pthread_mutexattr_destroy(&attributes_);
        }
    }
    MutexAttributes(const MutexAttributes&) = delete;
    MutexAttributes& operator=(const MutexAttributes&) = delete;

    bool configure(const RecursiveMutexOptions& options) {
        // The steps run in order and stop at the first failure; an option left false skips its
        // step.
        return initialised_ &&
               pthread_mutexattr_settype(&attributes_, PTHREAD_MUTEX_RECURSIVE) == 0 &&
               (!options.priorityInheritance ||
                pthread_mutexattr_setprotocol(&attributes_, PTHREAD_PRIO_INHERIT) == 0) &&
               (!options.processShared ||
                pthread_mutexattr_setpshared(&attributes_, PTHREAD_PROCESS_SHARED) == 0) &&
               (!options.robust ||
                pthread_mutexattr_setrobust(&attributes_, PTHREAD_MUTEX_ROBUST) == 0);
    }
    const pthread_mutexattr_t* get() const { return &attributes_; }

private:
    pthread_mutexattr_t attributes_{};
    bool initialised_;
};

}  // namespace

bool initRecursiveMutex(pthread_mutex_t& mutex, const RecursiveMutexOptions& options) {
    MutexAttributes attributes;
    return attributes.configure(options) && pthread_mutex_init(&mutex, attributes.get()) == 0;
}

bool initMonotonicCondition(pthread_cond_t& condition, bool* monotonic) {
    pthread_condattr_t attributes;
    bool created = false;
    if (pthread_condattr_init(&attributes) == 0) {
        created = pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC) == 0 &&
                  pthread_cond_init(&condition, &attributes) == 0;
        // Destroying the attributes does not affect a condition already made from them.
        pthread_condattr_destroy(&attributes);
    }
    if (monotonic != nullptr) {
        *monotonic = created;
    }
    // When the monotonic attempt failed at any step, the condition is made once more with default
    // attributes.
    return created || pthread_cond_init(&condition, nullptr) == 0;
}

}  // namespace osdep
}  // namespace vbt
}  // namespace kz
