#include "kzvold/tSynchronization.h"

#include <time.h>

#include "kzvold/tThreadController.h"

namespace kzswitch_sae {
namespace nKZVOLD000 {
namespace {

constexpr char kSynchronizationFile[] = "kzvold/quarks/synchronization";
constexpr uint64_t kMutexLine = 588;
constexpr uint64_t kEventLine = 1352;

class MutexAttributes {
public:
    MutexAttributes() : initialised_(pthread_mutexattr_init(&attributes_) == 0) {}
    ~MutexAttributes() {
        if (initialised_) {
            pthread_mutexattr_destroy(&attributes_);
        }
    }
    MutexAttributes(const MutexAttributes&) = delete;
    MutexAttributes& operator=(const MutexAttributes&) = delete;

    bool configure() {
        return initialised_ &&
               pthread_mutexattr_settype(&attributes_, PTHREAD_MUTEX_RECURSIVE) == 0 &&
               pthread_mutexattr_setprotocol(&attributes_, PTHREAD_PRIO_INHERIT) == 0;
    }
    const pthread_mutexattr_t* get() const { return &attributes_; }

private:
    pthread_mutexattr_t attributes_{};
    bool initialised_;
};

// Creates a condition variable on the monotonic clock, or with default attributes when the
// clock cannot be chosen.
bool createCondition(pthread_cond_t& condition) {
    pthread_condattr_t attributes;
    if (pthread_condattr_init(&attributes) == 0) {
        const bool created = pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC) == 0 &&
                             pthread_cond_init(&condition, &attributes) == 0;
        pthread_condattr_destroy(&attributes);
        if (created) {
            return true;
        }
    }
    return pthread_cond_init(&condition, nullptr) == 0;
}

}  // namespace

tFastMutex::tFastMutex(nKZVOLDS100::tStatus& status) {
    if (status.isError()) {
        return;
    }
    MutexAttributes attributes;
    initialised_ = attributes.configure() && pthread_mutex_init(&mutex_, attributes.get()) == 0;
    if (!initialised_) {
        status.set(nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly, kThreadComponent,
                   kSynchronizationFile, kMutexLine);
    }
}

tFastMutex::~tFastMutex() {
    if (initialised_) {
        pthread_mutex_destroy(&mutex_);
    }
}

void tFastMutex::lock() {
    if (initialised_) {
        pthread_mutex_lock(&mutex_);
    }
}

void tFastMutex::unlock() {
    if (initialised_) {
        pthread_mutex_unlock(&mutex_);
    }
}

tEvent::tEvent(bool autoReset, nKZVOLDS100::tStatus& status)
    : mutex_(status), autoReset_(autoReset) {
    if (status.isError()) {
        return;
    }
    initialised_ = createCondition(condition_);
    if (!initialised_) {
        status.set(nKZVOLDS100::kzvolderr_osFault, kThreadComponent, kSynchronizationFile,
                   kEventLine);
    }
}

tEvent::~tEvent() {
    if (initialised_) {
        pthread_cond_destroy(&condition_);
    }
}

void tEvent::set() {
    if (!initialised_) {
        return;
    }
    tFastMutexLock hold(mutex_);
    signalled_ = true;
    if (autoReset_) {
        pthread_cond_signal(&condition_);
    } else {
        pthread_cond_broadcast(&condition_);
    }
}

void tEvent::wait() {
    if (!initialised_) {
        return;
    }
    tFastMutexLock hold(mutex_);
    while (!signalled_) {
        pthread_cond_wait(&condition_, mutex_.native());
    }
    if (autoReset_) {
        signalled_ = false;
    }
}

}  // namespace nKZVOLD000
}  // namespace kzswitch_sae
