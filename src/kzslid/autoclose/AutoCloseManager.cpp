#include "kzslid/autoclose/AutoCloseManager.h"

#include <atomic>
#include <new>
#include <system_error>
#include <utility>

#include "errors/ErrorDetails.h"
#include "errors/ScopedStatus.h"
#include "kzvold/StatusCodes.h"

namespace kzslid {
namespace {

constexpr char kComponent[] = "kzswitchHX6";

void reportNoCallback(kzerr::Status& status, int line) {
    const kzerr::ErrorLocation location = {__FILE__, line, kComponent,
                                           "kzvolderr_softwareFaultVOLDInternalUseOnly"};
    if (status.setError(
            static_cast<int32_t>(nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly),
            location)) {
        kzerr::beginTranslatorErrorData(kzerr::kSwitchTranslator, status)
            .addElaboration("You must set the CloseFunctionPtr prior to calling any functions.");
    }
}

void reportCode(kzerr::Status& status, int64_t code, const char* name, int line) {
    const kzerr::ErrorLocation location = {__FILE__, line, kComponent, name};
    if (status.setError(static_cast<int32_t>(code), location)) {
        kzerr::beginTranslatorErrorData(kzerr::kSwitchTranslator, status);
    }
}

}  // namespace

// One listener serves one request and ends. The thread holds its own reference, so a listener
// that was left to end on its own never uses freed objects.
struct AutoCloseManager::Listener {
    std::unique_ptr<CrossProcessAutoCloseSharedObjects> channel;
    uint32_t sessionHandle = 0;
    CloseCallback callback = nullptr;
    std::atomic<bool> finished{false};

    void run() {
        kzerr::ScopedStatus status;
        channel->semaphore().wait(status);
        SharedMemoryInterface& segment = channel->sharedMemory();
        segment.lock(status);
        if (status.isError()) {
            finished = true;
            return;
        }
        if (channel->state(status) == kChannelCloseRequested) {
            // The close takes the table and manager locks: the state lock must not be held.
            segment.unlock();
            if (callback != nullptr) {
                callback(sessionHandle);
            }
            segment.lock(status);
        }
        channel->reciprocalSemaphore().post();
        if (!status.isError()) {
            segment.unlock();
        }
        finished = true;
    }
};

AutoCloseManager::AutoCloseManager(std::string baseName, LockableInterface& lock)
    : baseName_(std::move(baseName)), lock_(lock) {}

AutoCloseManager::~AutoCloseManager() {
    kzerr::ScopedStatus own;
    lock_.lock(own);
    const bool locked = !own.isError();
    while (!listeners_.empty()) {
        kzerr::ScopedStatus each;
        stopAndForget(listeners_.begin(), true, each);
    }
    if (locked) {
        lock_.unlock();
    }
}

void AutoCloseManager::registerCallback(CloseCallback callback, kzerr::Status& status) {
    if (!status.isError()) {
        callback_ = callback;
    }
}

void AutoCloseManager::startListening(const SessionKey& key, kzerr::Status& status) {
    if (status.isError()) {
        return;
    }
    if (callback_ == nullptr) {
        reportNoCallback(status, __LINE__);
        return;
    }
    const ScopedLock locked(lock_, status);
    if (!locked.locked()) {
        return;
    }
    try {
        const auto existing = listeners_.find(key);
        if (existing != listeners_.end()) {
            if (!existing->second.listener->finished) {
                return;  // the first listener of a key stays
            }
            // A listener that served an earlier close: it has ended, so its entry gives way.
            forget(existing, false);
        }
        auto listener = std::make_shared<Listener>();
        listener->channel =
            std::make_unique<CrossProcessAutoCloseSharedObjects>(baseName_, key, status);
        if (status.isError()) {
            return;
        }
        listener->sessionHandle = key.sessionHandle();
        listener->callback = callback_;
        {
            const ScopedLock stateLocked(listener->channel->sharedMemory(), status);
            if (!stateLocked.locked()) {
                return;
            }
            // A request left by one that timed out would wake the new listener at once.
            CrossProcessAutoCloseSharedObjects::drain(listener->channel->semaphore());
            listener->channel->setState(kChannelListening);
        }
        Entry& entry = listeners_[key];
        entry.listener = listener;
        try {
            entry.thread = std::make_shared<std::thread>([listener] { listener->run(); });
        } catch (const std::system_error&) {
            listeners_.erase(key);
            kzerr::ScopedStatus own;
            const ScopedLock stateLocked(listener->channel->sharedMemory(), own);
            if (stateLocked.locked()) {
                listener->channel->setState(kChannelStop);
            }
            reportCode(status, nKZVOLDS100::kzvolderr_osFault, "kzvolderr_osFault", __LINE__);
        }
    } catch (const std::bad_alloc&) {
        listeners_.erase(key);
        reportCode(status, nKZVOLDS100::kzvolderr_memoryFull, "kzvolderr_memoryFull", __LINE__);
    }
}

void AutoCloseManager::stopListening(const SessionKey& key, kzerr::Status& status) {
    if (status.isError()) {
        return;
    }
    if (callback_ == nullptr) {
        reportNoCallback(status, __LINE__);
        return;
    }
    const ScopedLock locked(lock_, status);
    if (!locked.locked()) {
        return;
    }
    const auto entry = listeners_.find(key);
    if (entry != listeners_.end()) {
        stopAndForget(entry, false, status);
    }
}

void AutoCloseManager::stopAndForget(Listeners::iterator entry, bool force,
                                     kzerr::Status& status) {
    bool answered = false;
    try {
        CrossProcessAutoCloseSharedObjects signaller(baseName_, entry->first, status);
        answered = signaller.stop(status);
    } catch (const std::bad_alloc&) {
        reportCode(status, nKZVOLDS100::kzvolderr_memoryFull, "kzvolderr_memoryFull", __LINE__);
    }
    if (force) {
        forget(entry, !answered || status.isError());
    } else if (answered && !status.isError()) {
        forget(entry, false);
    }
}

void AutoCloseManager::forget(Listeners::iterator entry, bool mayDetach) {
    std::thread* thread = entry->second.thread.get();
    if (thread != nullptr && thread->joinable()) {
        // A listener still inside a close may wait for the lock held here; joining it would
        // never end.
        if (mayDetach && !entry->second.listener->finished) {
            thread->detach();
        } else {
            thread->join();
        }
    }
    listeners_.erase(entry);
}

void AutoCloseManager::requestClose(const SessionKey& key, uint32_t autoCloseBehavior,
                                    kzerr::Status& status) {
    if (status.isError()) {
        return;
    }
    if (autoCloseBehavior != 2) {
        closeLocally(key);
        return;
    }
    try {
        lock_.lock(status);
        if (status.isError()) {
            return;
        }
        CrossProcessAutoCloseSharedObjects signaller(baseName_, key, status);
        const bool here = listeners_.find(key) != listeners_.end();
        // The close takes the table and manager locks in the owner, which may be this process.
        lock_.unlock();
        signaller.requestClose(status);
        kzerr::ScopedStatus own;
        lock_.lock(own);
        const bool relocked = !own.isError();
        status.merge(own);
        if (here && !status.isError()) {
            const auto entry = listeners_.find(key);
            if (entry != listeners_.end()) {
                forget(entry, false);
            }
        }
        if (relocked) {
            lock_.unlock();
        }
    } catch (const std::bad_alloc&) {
        reportCode(status, nKZVOLDS100::kzvolderr_memoryFull, "kzvolderr_memoryFull", __LINE__);
    }
}

void AutoCloseManager::closeLocally(const SessionKey& key) {
    if (callback_ != nullptr) {
        callback_(key.sessionHandle());
    }
}

bool AutoCloseManager::isListening(const SessionKey& key) {
    kzerr::ScopedStatus own;
    const ScopedLock locked(lock_, own);
    return listeners_.find(key) != listeners_.end();
}

}  // namespace kzslid
