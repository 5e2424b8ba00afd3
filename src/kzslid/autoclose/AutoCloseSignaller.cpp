/*
 * Implements the requester's side of a session's channel. Each call takes the channel's
 * shared-memory lock, sets the channel state and posts the channel semaphore, then releases the
 * lock and waits on the reciprocal semaphore for the listener's answer. The factory opens the
 * key's channel through the injected channel factory and gives the new signaller ownership of it.
 */
#include "kzslid/autoclose/AutoCloseSignaller.h"

#include <utility>

#include "kzslid/shared/Lockable.h"

namespace kzslid {

bool CrossProcessAutoCloseThreadSignaller::requestClose(kzerr::Status& status) {
    if (status.isError()) {
        return false;
    }
    {
        const ScopedLock locked(channel_->sharedMemory(), status);
        if (!locked.locked()) {
            return false;
        }
        // A late answer to an earlier request would pass for this one's.
        drainSemaphore(channel_->reciprocalSemaphore());
        channel_->setState(kChannelCloseRequested, status);
        if (status.isError()) {
            return false;
        }
        channel_->semaphore().post();
    }
    // The wait happens after the lock is released because the listener needs that lock before it
    // answers. The result is false, with the time-out in the status, when no answer comes within
    // timeoutMilliseconds_.
    return channel_->reciprocalSemaphore().timedWait(timeoutMilliseconds_, status);
}

bool CrossProcessAutoCloseThreadSignaller::stop(kzerr::Status& status) {
    if (status.isError()) {
        return false;
    }
    {
        const ScopedLock locked(channel_->sharedMemory(), status);
        if (!locked.locked()) {
            return false;
        }
        const uint32_t was = channel_->state(status);
        // In any other state no listener is waiting on the semaphore, so nothing is posted and the
        // state is left as it was.
        if (was != kChannelCloseRequested && was != kChannelListening) {
            return false;
        }
        channel_->setState(kChannelStop, status);
        if (status.isError()) {
            return false;
        }
        if (was == kChannelCloseRequested) {
            // A close is under way, possibly in this very thread: waiting could deadlock.
            return false;
        }
        channel_->semaphore().post();
    }
    // The wait's result is ignored. True only means a listener was waiting; a time-out shows up in
    // the status.
    channel_->reciprocalSemaphore().timedWait(timeoutMilliseconds_, status);
    return true;
}

std::unique_ptr<CrossProcessAutoCloseThreadSignallerInterface>
CrossProcessAutoCloseThreadSignallerFactory::create(const SessionKey& key,
                                                    kzerr::Status& status) {
    std::unique_ptr<CrossProcessAutoCloseSharedObjectsInterface> channel =
        channels_.create(key, status);
    // A null channel means the error is already in the status, so no signaller is made.
    if (!channel) {
        return nullptr;
    }
    return std::make_unique<CrossProcessAutoCloseThreadSignaller>(std::move(channel));
}

}  // namespace kzslid
