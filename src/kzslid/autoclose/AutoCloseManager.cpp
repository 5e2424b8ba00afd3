/*
 * Keeps one listener thread per session key and serves close requests. No call goes ahead until a
 * close callback is registered. startListening makes a listener through the thread factory and
 * runs it on its own thread; stopListening and the destructor stop listeners through a signaller
 * and then join or detach their threads. requestClose either calls the callback here or rings the
 * session's listener through a signaller. The listener table is guarded by the lock passed in,
 * which requestClose releases while the request is sent.
 */
#include "kzslid/autoclose/AutoCloseManager.h"

#include <sys/prctl.h>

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

// The caller passes its own line, so the error location points at the rejected call.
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

struct AutoCloseManager::OwnFactories {
    // The thread and signaller factories take the channel factory, so channels must be built
    // first.
    explicit OwnFactories(const std::string& baseName)
        : channels(baseName), threads(channels), signallers(channels) {}
    CrossProcessAutoCloseSharedObjectsFactory channels;
    CrossProcessAutoCloseThreadFactory threads;
    CrossProcessAutoCloseThreadSignallerFactory signallers;
};

AutoCloseManager::AutoCloseManager(
    std::string baseName, LockableInterface& lock,
    CrossProcessAutoCloseSharedObjectsFactoryInterface& channels,
    CrossProcessAutoCloseThreadFactoryInterface& threads,
    CrossProcessAutoCloseThreadSignallerFactoryInterface& signallers)
    : baseName_(std::move(baseName)),
      lock_(lock),
      channels_(channels),
      threads_(threads),
      signallers_(signallers) {}

// The manager's factory references point into own_, so these factories live as long as the
// manager.
AutoCloseManager::AutoCloseManager(std::string baseName, LockableInterface& lock)
    : own_(std::make_unique<OwnFactories>(baseName)),
      baseName_(std::move(baseName)),
      lock_(lock),
      channels_(own_->channels),
      threads_(own_->threads),
      signallers_(own_->signallers) {}

AutoCloseManager::~AutoCloseManager() {
    kzerr::ScopedStatus own;
    // The table is emptied even when the lock fails. A forced stop erases its entry on every path,
    // so this loop ends.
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
    // The thread factory gets the callback first. callback_, which every other call checks, is set
    // only when the factory accepted it.
    threads_.setCallback(callback, status);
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
            if (!*existing->second.finished) {
                return;  // the first listener of a key stays
            }
            // A listener that served an earlier close: it has ended, so its entry gives way.
            forget(existing, false);
        }
        std::shared_ptr<CrossProcessAutoCloseThreadInterface> listener =
            threads_.create(key, status);
        if (!listener) {
            return;
        }
        // The thread holds its own copies of listener and finished, so both outlive the entry if
        // it is erased while the thread still runs, as after a detach.
        auto finished = std::make_shared<std::atomic<bool>>(false);
        // The entry goes into the table before the thread starts, so a failed start is undone by
        // erasing the key.
        Entry& entry = listeners_[key];
        entry.listener = listener;
        entry.finished = finished;
        try {
            entry.thread = std::make_shared<std::thread>([listener, finished] {
                ::prctl(PR_SET_NAME, "kzswitchHX6");  // shows as the driver's in a thread listing
                listener->run();
                *finished = true;
            });
        } catch (const std::system_error&) {
            listeners_.erase(key);
            // Nobody listens: a request must time out rather than find the channel listening.
            kzerr::ScopedStatus own;
            const std::unique_ptr<CrossProcessAutoCloseSharedObjectsInterface> channel =
                channels_.create(key, own);
            if (channel) {
                const ScopedLock stateLocked(channel->sharedMemory(), own);
                if (stateLocked.locked()) {
                    // Errors of this fallback go to own and are dropped; the caller sees only
                    // osFault.
                    channel->setState(kChannelStop, own);
                }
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
    // Without force, the entry is removed only when the listener answered the stop and status
    // holds no error. With force, it is always removed, and the thread is joined only after an
    // error-free answer; otherwise an unfinished thread is detached.
    bool answered = false;
    try {
        const std::unique_ptr<CrossProcessAutoCloseThreadSignallerInterface> signaller =
            signallers_.create(entry->first, status);
        if (!signaller && !force) {
            return;  // the entry stays
        }
        answered = signaller && signaller->stop(status);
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
    // Destroying a joinable std::thread ends the program, so the thread is joined or detached
    // before its entry is erased.
    std::thread* thread = entry->second.thread.get();
    if (thread != nullptr && thread->joinable()) {
        // A listener still inside a close may wait for the lock held here; joining it would
        // never end.
        if (mayDetach && !*entry->second.finished) {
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
    // Any value other than kAutoCloseAnyProcess (2) closes the session in this process through the
    // callback, without taking the lock.
    if (autoCloseBehavior != 2) {
        closeLocally(key);
        return;
    }
    try {
        lock_.lock(status);
        if (status.isError()) {
            return;
        }
        const std::unique_ptr<CrossProcessAutoCloseThreadSignallerInterface> signaller =
            signallers_.create(key, status);
        // Whether this process listens for the key is read while the lock is still held.
        const bool here = listeners_.find(key) != listeners_.end();
        // The close takes the table and manager locks in the owner, which may be this process.
        lock_.unlock();
        if (signaller) {
            signaller->requestClose(status);
        }
        kzerr::ScopedStatus own;
        lock_.lock(own);
        const bool relocked = !own.isError();
        // A failed relock is merged into the caller's status, which also skips the cleanup below.
        status.merge(own);
        // After the request, the entry of a listener in this process is removed and its thread
        // joined.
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
        // The callback's result is ignored, and nothing happens when no callback is registered.
        callback_(key.sessionHandle());
    }
}

bool AutoCloseManager::isListening(const SessionKey& key) {
    kzerr::ScopedStatus own;
    // An entry stays after its thread finishes, until it is replaced or stopped, so a listener
    // that has already served a close still counts here.
    const ScopedLock locked(lock_, own);
    return listeners_.find(key) != listeners_.end();
}

}  // namespace kzslid
