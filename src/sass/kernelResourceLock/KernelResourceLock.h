#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

#include <boost/core/noncopyable.hpp>

#include "kzvold/tStatus.h"

namespace sass {

// An in-process auto-reset event that stands for the driver's device-wide lock of a simulated
// module. It starts free; acquire waits without time limit until it is free and takes it;
// release frees it and wakes one waiter only. It is not bound to a thread: any thread may release.
// Every operation reports through the platform status and does nothing when it holds an error.
// A free lock that nobody waits for is taken and given back without the mutex, which serves
// waiting and waking. A woken waiter that finds the lock taken again keeps the wake-up pending
// and looks again after a short sleep, so that a thread taking the lock back at once does not
// wake it at every release.
class KernelResourceLock : private boost::noncopyable {
public:
    // A status that already holds an error, or a failure to make the condition variable
    // (-52008) or the mutex (-52003), leaves the lock unusable.
    explicit KernelResourceLock(nKZVOLDS100::tStatus& status);
    // Invalidates the lock and waits until every thread that was waiting has left.
    virtual ~KernelResourceLock();

    // 0xBFFA500F when the lock is unusable or becomes unusable while waiting.
    void acquire(nKZVOLDS100::tStatus& status);
    void release(nKZVOLDS100::tStatus& status);
    // Makes the lock unusable and wakes every waiter, which then reports 0xBFFA500F.
    void invalidate();

    bool usable() const;
    // Threads waiting in acquire right now.
    uint32_t waiting() const;

private:
    // Waits on the condition for a short while; 0 also when the time ran out.
    int waitBriefly();

    // Takes a free lock; false when it is held.
    bool take() {
        bool free = true;
        return signaled_.compare_exchange_strong(free, !autoReset_);
    }

    pthread_cond_t condition_{};
    mutable pthread_mutex_t mutex_{};
    bool mutexCreated_ = false;
    bool monotonic_ = false;  // the condition measures waits on the monotonic clock
    bool autoReset_ = true;
    // Changed under the mutex, except that take() clears it and release sets it without.
    std::atomic<bool> signaled_{false};
    bool created_ = false;
    std::atomic<bool> usable_{false};  // changed under the mutex only
    // Threads in acquire's waiting part, counted under the mutex; the destructor waits for them to
    // leave, and release takes the mutex to wake one only while there are any.
    std::atomic<uint32_t> waiters_{0};
    bool wakePending_ = false;  // a waiter was woken and has not run yet
};

}  // namespace sass
