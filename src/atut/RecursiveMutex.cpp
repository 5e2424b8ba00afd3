/*
 * Wraps a pthread mutex that the platform's recursive-mutex helper sets up. Every operation first
 * checks created_, so a mutex whose setup failed, or was skipped, silently does nothing.
 */
#include "atut/RecursiveMutex.h"

#include "kz/vbt/PthreadSetup.h"
#include "kzvold/StatusCodes.h"

namespace atut {


RecursiveMutex::RecursiveMutex(nKZVOLDS100::tStatus& status) {
    // When an earlier error is already held, created_ stays false, so lock, unlock and the
    // destructor all leave the untouched mutex alone.
    if (status.isError()) {
        return;
    }
    created_ = kz::vbt::osdep::initRecursiveMutex(mutex_);
    if (!created_) {
        KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly);
    }
}

RecursiveMutex::~RecursiveMutex() {
    if (created_) {
        pthread_mutex_destroy(&mutex_);
    }
}

void RecursiveMutex::lock() {
    if (created_) {
        pthread_mutex_lock(&mutex_);
    }
}

void RecursiveMutex::unlock() {
    if (created_) {
        pthread_mutex_unlock(&mutex_);
    }
}

}  // namespace atut
