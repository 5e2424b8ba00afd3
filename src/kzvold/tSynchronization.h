#pragma once

#include <pthread.h>

#include "kzvold/tStatus.h"

namespace kzswitch_sae {
namespace nKZVOLD000 {

// A recursive, priority-inheriting mutex. A failed creation is recorded as -52003 and leaves the
// mutex unusable: locking it then does nothing.
class tFastMutex {
public:
    explicit tFastMutex(nKZVOLDS100::tStatus& status);
    ~tFastMutex();
    tFastMutex(const tFastMutex&) = delete;
    tFastMutex& operator=(const tFastMutex&) = delete;

    bool initialised() const { return initialised_; }
    void lock();
    void unlock();
    pthread_mutex_t* native() { return &mutex_; }

private:
    pthread_mutex_t mutex_{};
    bool initialised_ = false;
};

// Holds a tFastMutex for a scope; may give it up early.
class tFastMutexLock {
public:
    explicit tFastMutexLock(tFastMutex& mutex) : mutex_(&mutex) { mutex_->lock(); }
    ~tFastMutexLock() { unlock(); }
    tFastMutexLock(const tFastMutexLock&) = delete;
    tFastMutexLock& operator=(const tFastMutexLock&) = delete;

    void unlock() {
        if (mutex_ != nullptr) {
            mutex_->unlock();
            mutex_ = nullptr;
        }
    }

private:
    tFastMutex* mutex_;
};

// A flag that threads wait for. Setting an auto-reset event wakes one waiter, which clears it;
// setting a manual-reset event wakes all and stays set. Waits run on the monotonic clock where
// the system allows it. A condition variable that cannot be made is recorded as -52008.
class tEvent {
public:
    tEvent(bool autoReset, nKZVOLDS100::tStatus& status);
    ~tEvent();
    tEvent(const tEvent&) = delete;
    tEvent& operator=(const tEvent&) = delete;

    bool initialised() const { return initialised_; }
    void set();
    void wait();

private:
    pthread_cond_t condition_{};
    tFastMutex mutex_;
    bool autoReset_;
    bool signalled_ = false;
    bool initialised_ = false;
};

}  // namespace nKZVOLD000
}  // namespace kzswitch_sae
