#include "sass/kernelResourceLock/KernelResourceLock.h"

#include <sched.h>
#include <time.h>

#include <chrono>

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

// How long acquire spins on a held lock before it waits on the condition: far longer than an
// ordinary update holds the lock, far shorter than a sleep and a wake-up cost together.
constexpr std::chrono::microseconds kSpinLimit{20};
// Spin rounds between two looks at the clock.
constexpr unsigned kRoundsPerClockLook = 64;

inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

KernelResourceLock::KernelResourceLock(tStatus& status) {
    if (status.isError()) {
        return;
    }
    created_ = makeConditionVariable();
    if (!created_) {
        KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_osFault);
        return;
    }
    mutexCreated_ = makeMutex();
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
        pthread_mutex_lock(&mutex_);
        // Waiters pass the wake-up on as they leave. A spinner sees the lock unusable within its
        // spin and leaves through the mutex, or has taken the lock before and touches it no more.
        while (waiters_ > 0 || spinning_ > 0) {
            if (waiters_ > 0) {
                pthread_cond_wait(&condition_, &mutex_);
            } else {
                pthread_mutex_unlock(&mutex_);
                sched_yield();
                pthread_mutex_lock(&mutex_);
            }
        }
        pthread_mutex_unlock(&mutex_);
        pthread_mutex_destroy(&mutex_);
    }
    if (created_) {
        pthread_cond_destroy(&condition_);
    }
}

bool KernelResourceLock::makeConditionVariable() {
    pthread_condattr_t attributes;
    if (pthread_condattr_init(&attributes) != 0) {
        return pthread_cond_init(&condition_, nullptr) == 0;
    }
    // Waits are measured on the monotonic clock; without it the default clock serves.
    const bool monotonic = pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC) == 0;
    const bool made = pthread_cond_init(&condition_, monotonic ? &attributes : nullptr) == 0;
    pthread_condattr_destroy(&attributes);
    return made;
}

bool KernelResourceLock::makeMutex() {
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0) {
        return false;
    }
    const bool made = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE) == 0 &&
                      pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT) == 0 &&
                      pthread_mutex_init(&mutex_, &attributes) == 0;
    pthread_mutexattr_destroy(&attributes);
    return made;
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

bool KernelResourceLock::spinToTake() {
    std::chrono::steady_clock::time_point deadline{};
    for (unsigned round = 1;; ++round) {
        if (!usable_.load()) {
            return false;
        }
        // Looked at before the exchange, so that spinners share the line while the lock is held.
        if (signaled_.load(std::memory_order_relaxed) && take()) {
            if (usable_.load()) {
                return true;
            }
            signaled_.store(true);
            return false;
        }
        relax();
        if (round % kRoundsPerClockLook == 0) {
            const auto now = std::chrono::steady_clock::now();
            if (round == kRoundsPerClockLook) {
                deadline = now + kSpinLimit;
            } else if (now >= deadline) {
                return false;
            }
        }
    }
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
    for (;;) {
        // A spinner may pass over a sleeping waiter; once woken, that waiter spins as well.
        ++spinning_;
        if (spinToTake()) {
            --spinning_;
            return;
        }
        MutexHold hold(mutex_);
        --spinning_;
        if (!usable_) {
            signaled_ = true;
            pthread_cond_broadcast(&condition_);
            KZVOLD_SET_STATUS(status, errorKernelResourceLockNotUsable);
            return;
        }
        // Counted before it looks at the lock: a release that frees it after this look sees the
        // count, and its wake-up has to wait for the mutex until this thread waits.
        ++waiters_;
        bool taken = take();
        int failure = 0;
        if (!taken) {
            failure = pthread_cond_wait(&condition_, &mutex_);
            // Woken (or spuriously awake): the next release may wake a waiter again.
            wakePending_ = false;
            taken = usable_ && take();
        }
        --waiters_;
        if (!usable_) {
            // Being destroyed: pass the wake-up on (the destructor waits for the last waiter).
            signaled_ = true;
            pthread_cond_broadcast(&condition_);
            KZVOLD_SET_STATUS(status, errorKernelResourceLockNotUsable);
            return;
        }
        if (taken) {
            return;
        }
        if (failure != 0) {
            KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_osFault);
            return;
        }
        // Another thread took the lock before this one ran: spin for it again.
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
