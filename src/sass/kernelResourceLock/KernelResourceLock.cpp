#include "sass/kernelResourceLock/KernelResourceLock.h"

#include <errno.h>
#include <time.h>

#include <chrono>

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

// How long a waiter that lost the lock after its wake-up sleeps before it looks again while
// releases wake nobody: short against the time a module takes to settle, long against the
// cost of a wake-up.
constexpr std::chrono::nanoseconds kLostWakeUpSleep = std::chrono::microseconds(100);

}  // namespace

KernelResourceLock::KernelResourceLock(tStatus& status) {
    if (status.isError()) {
        return;
    }
    created_ = kz::vbt::osdep::initMonotonicCondition(condition_, &monotonic_);
    if (!created_) {
        KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_osFault);
        return;
    }
    // Not priority-inheriting: it guards a few instructions of bookkeeping, and a
    // priority-inheriting mutex sends every contended lock and unlock, and every re-lock after a
    // wait on the condition, through the kernel. The lock it serves is an event that nobody
    // owns, so no priority would be inherited through it anyway.
    kz::vbt::osdep::RecursiveMutexOptions options;
    options.priorityInheritance = false;
    mutexCreated_ = kz::vbt::osdep::initRecursiveMutex(mutex_, options);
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
    // Whether this waiter was woken and still holds the pending wake-up.
    bool woken = false;
    while (usable_ && failure == 0) {
        if (take()) {
            taken = true;
            break;
        }
        if (woken) {
            // Woken, but a thread that did not wait took the lock first. The wake-up stays
            // pending, so that releases wake nobody while this waiter looks again after a short
            // sleep: waking it at every release would cost each hand-over a futex wake-up that
            // comes to nothing, and two threads would spend most of their time on them.
            failure = waitBriefly();
        } else {
            failure = pthread_cond_wait(&condition_, &mutex_);
            woken = wakePending_;
        }
    }
    if (woken) {
        // The next release may wake a waiter again.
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

int KernelResourceLock::waitBriefly() {
    timespec deadline{};
    if (clock_gettime(monotonic_ ? CLOCK_MONOTONIC : CLOCK_REALTIME, &deadline) != 0) {
        return pthread_cond_wait(&condition_, &mutex_);
    }
    deadline.tv_nsec += kLostWakeUpSleep.count();
    if (deadline.tv_nsec >= 1000000000) {
        deadline.tv_nsec -= 1000000000;
        ++deadline.tv_sec;
    }
    const int result = pthread_cond_timedwait(&condition_, &mutex_, &deadline);
    return result == ETIMEDOUT ? 0 : result;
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
