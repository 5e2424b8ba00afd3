/*
 * Wraps a pthread mutex and condition variable into a mutex and an event that record creation
 * failures in a tStatus and then act as no-ops. tEvent builds its own tFastMutex from the same
 * status first, so a failed mutex also leaves the event uninitialised. set and wait meet through
 * that mutex and the signalled flag.
 */
#include "kzvold/tSynchronization.h"

#include <time.h>

#include "kz/vbt/PthreadSetup.h"
#include "kzvold/tThreadController.h"

namespace kzswitch_sae {
namespace nKZVOLD000 {
namespace {

constexpr char kSynchronizationFile[] = "kzvold/quarks/synchronization";
constexpr uint64_t kMutexLine = 588;
constexpr uint64_t kEventLine = 1352;

}  // namespace

tFastMutex::tFastMutex(nKZVOLDS100::tStatus& status) {
    if (status.isError()) {
        return;
    }
    initialised_ = kz::vbt::osdep::initRecursiveMutex(mutex_);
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
    initialised_ = kz::vbt::osdep::initMonotonicCondition(condition_);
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
    // The flag changes under the mutex, so a waiter between its check and its wait cannot miss the
    // wake-up.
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
    // The loop rechecks the flag after each wake-up, so spurious wake-ups and waiters beaten to an
    // auto-reset flag wait again.
    while (!signalled_) {
        pthread_cond_wait(&condition_, mutex_.native());
    }
    if (autoReset_) {
        signalled_ = false;
    }
}

}  // namespace nKZVOLD000
}  // namespace kzswitch_sae
