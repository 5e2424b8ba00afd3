/*
 * Implements the listener's side of a session's channel. The factory opens the key's channel,
 * drains stale requests and marks the channel listening, then hands it to a new thread body. That
 * body blocks on the channel semaphore, closes the session through the callback when a close was
 * requested, and answers by posting the reciprocal semaphore. The callback is copied into each
 * thread at create time, so setCallback must come before create.
 */
#include "kzslid/autoclose/AutoCloseThread.h"

#include <utility>

#include "errors/ScopedStatus.h"
#include "kzslid/shared/Lockable.h"

namespace kzslid {

void CrossProcessAutoCloseThread::run() {
    kzerr::ScopedStatus status;
    channel_->semaphore().wait(status);
    SharedMemoryInterface& segment = channel_->sharedMemory();
    segment.lock(status);
    if (status.isError()) {
        return;
    }
    // A stop leaves the state at kChannelStop, so this branch is skipped and the listener only
    // answers.
    if (channel_->state(status) == kChannelCloseRequested) {
        // The close takes the table and manager locks: the state lock must not be held.
        segment.unlock();
        if (callback_ != nullptr) {
            callback_(sessionHandle_);
        }
        segment.lock(status);
    }
    // The answer is posted after both a close and a stop, so the requester's wait ends either way,
    // even when relocking failed.
    channel_->reciprocalSemaphore().post();
    if (!status.isError()) {
        segment.unlock();
    }
}

void CrossProcessAutoCloseThreadFactory::setCallback(CloseCallback callback,
                                                     kzerr::Status& status) {
    // An error status on entry keeps the previous callback.
    if (!status.isError()) {
        callback_ = callback;
    }
}

std::unique_ptr<CrossProcessAutoCloseThreadInterface> CrossProcessAutoCloseThreadFactory::create(
    const SessionKey& key, kzerr::Status& status) {
    std::unique_ptr<CrossProcessAutoCloseSharedObjectsInterface> channel =
        channels_.create(key, status);
    if (!channel) {
        return nullptr;
    }
    {
        const ScopedLock locked(channel->sharedMemory(), status);
        if (!locked.locked()) {
            return nullptr;
        }
        // A request left by one that timed out would wake the new listener at once.
        drainSemaphore(channel->semaphore());
        channel->setState(kChannelListening, status);
        if (status.isError()) {
            return nullptr;
        }
    }
    // The thread keeps the callback current at this moment; a later setCallback does not reach it.
    return std::make_unique<CrossProcessAutoCloseThread>(std::move(channel), key.sessionHandle(),
                                                         callback_);
}

}  // namespace kzslid
