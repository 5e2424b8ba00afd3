#include "sass/kernelResourceLock/KernelResourceLock.h"

#include <time.h>

#include "kz/vbt/PthreadSetup.h"
#include "kzvold/StatusCodes.h"
#include "sass/kernelResourceLock/KernelResourceLockErrors.h"

namespace sass {

using nKZVOLDS100::tStatus;

namespace {

// Holds the lock's mutex for one scope.
class MutexHold {
public:
    explicit MutexHold(pthread_mutex_t& mutex) : mutex_(mutex) { pthread_mutex_lock(&mutex_); }
    ~MutexHold() { pthread_mutex_unlock(&mutex_); }
    MutexHold(const MutexHold&) = delete;
    MutexHold& operator=(const MutexHold&) = delete;

private:
    pthread_mutex_t& mutex_;
};

}  // namespace

KernelResourceLock::KernelResourceLock(tStatus& status) {
    if (status.isError()) {
        return;
    }
    created_ = kz::vbt::osdep::initMonotonicCondition(condition_);
    if (!created_) {
        KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_osFault);
        return;
    }
    mutexCreated_ = kz::vbt::osdep::initRecursiveMutex(mutex_);
    if (!mutexCreated_) {
        KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly);
        pthread_cond_destroy(&condition_);
        created_ = false;
        return;
    }
    signaled_ = true;
    usable_ = true;
}

KernelResourceLock::~KernelResourceLock() {
    if (mutexCreated_) {
        invalidate();
        {
            MutexHold hold(mutex_);
            while (waiters_ > 0) {
                pthread_cond_wait(&condition_, &mutex_);
            }
        }
        pthread_mutex_destroy(&mutex_);
    }
    if (created_) {
        pthread_cond_destroy(&condition_);
    }
}

bool KernelResourceLock::usable() const {
    if (!mutexCreated_) {
        return false;
    }
    MutexHold hold(mutex_);
    return usable_;
}

uint32_t KernelResourceLock::waiting() const {
    if (!mutexCreated_) {
        return 0;
    }
    MutexHold hold(mutex_);
    return waiters_;
}

void KernelResourceLock::acquire(tStatus& status) {
    if (status.isError()) {
        return;
    }
    if (!mutexCreated_) {
        KZVOLD_SET_STATUS(status, errorKernelResourceLockNotUsable);
        return;
    }
    // Nobody waits, so nobody is passed over. invalidate() marks the lock unusable before it
    // frees it, so a lock taken here after that finds it unusable and frees it again.
    if (waiters_.load() == 0 && usable_.load() && take()) {
        if (usable_.load()) {
            return;
        }
        signaled_.store(true);
    }
    MutexHold hold(mutex_);
    if (!usable_) {
        KZVOLD_SET_STATUS(status, errorKernelResourceLockNotUsable);
        return;
    }
    // Counted before it looks at the lock: a release that frees it after this look sees the
    // count, and its wake-up has to wait for the mutex until this thread waits.
    ++waiters_;
    bool taken = false;
    int failure = 0;
    while (usable_ && failure == 0) {
        if (take()) {
            taken = true;
            break;
        }
        failure = pthread_cond_wait(&condition_, &mutex_);
        // Woken (or spuriously awake): the next release may wake a waiter again.
        wakePending_ = false;
    }
    --waiters_;
    if (!usable_) {
        // Being destroyed: pass the wake-up on (the destructor waits for the last waiter).
        signaled_ = true;
        pthread_cond_broadcast(&condition_);
        KZVOLD_SET_STATUS(status, errorKernelResourceLockNotUsable);
        return;
    }
    if (!taken) {
        KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_osFault);
    }
}

void KernelResourceLock::release(tStatus& status) {
    if (status.isError() || !mutexCreated_) {
        return;
    }
    signaled_.store(true);
    // A waiter counts itself before it looks at the lock, so either it saw the lock free or the
    // count is seen here.
    if (waiters_.load() == 0) {
        return;
    }
    MutexHold hold(mutex_);
    // One waiter at a time, and none while a woken one has yet to run: it will find the lock
    // free or, when another thread took it meanwhile, wait again to be woken by a later
    // release. Waking them all would send all but one back to waiting, each through the mutex.
    // The destructor waits on the same condition only after invalidate() has woken every
    // waiter, and each of them passes its wake-up on, so no signal is lost to it.
    if (waiters_ > 0 && !wakePending_) {
        wakePending_ = true;
        pthread_cond_signal(&condition_);
    }
}

void KernelResourceLock::invalidate() {
    if (!mutexCreated_) {
        return;
    }
    MutexHold hold(mutex_);
    usable_ = false;
    signaled_ = true;
    pthread_cond_broadcast(&condition_);
}

}  // namespace sass
