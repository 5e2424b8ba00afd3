#include "Session.h"

#include <atomic>
#include <cstdint>

namespace ivistandin {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<ViSession, SessionPtr> sessions;
    ViSession lastHandle = 0;
    // Changed under the mutex whenever sessions changes, so that a thread's last lookup, made
    // at the same count, still holds.
    std::atomic<uint64_t> changes{0};
};

// The session that this thread found last, at the registry's change count of then.
struct LastLookup {
    uint64_t changes = 0;
    ViSession vi = 0;
    SessionPtr session;
};

// Initial-exec: every engine call looks here, and the general model asks the loader for the
// address each time. The engine is loaded with its program, which leaves room for it.
__attribute__((tls_model("initial-exec"))) thread_local LastLookup lastLookup;

Registry& theRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

Session::Session(ViSession handle) : handle_(handle) {}

bool Session::tryTake() {
    bool free = false;
    if (!held_.compare_exchange_strong(free, true)) {
        return false;
    }
    owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    depth_.store(1, std::memory_order_relaxed);
    return true;
}

ViStatus Session::lock() {
    if (owner_.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
        depth_.store(depth_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        return VI_SUCCESS;
    }
    if (!tryTake()) {
        std::unique_lock<std::mutex> hold(lockMutex_);
        ++waiters_;
        released_.wait(hold, [this] { return disposed_ || tryTake(); });
        --waiters_;
    }
    if (disposed_) {
        // Disposed of while this thread waited, or before it came: the lock is not had.
        if (owner_.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
            unlock();
        }
        return IVISTANDIN_ERROR_INVALID_SESSION;
    }
    return VI_SUCCESS;
}

ViStatus Session::unlock() {
    if (owner_.load(std::memory_order_relaxed) != std::this_thread::get_id()) {
        return IVISTANDIN_ERROR_BAD_PARAMETER;
    }
    const ViInt32 depth = depth_.load(std::memory_order_relaxed);
    if (depth > 1) {
        depth_.store(depth - 1, std::memory_order_relaxed);
        return VI_SUCCESS;
    }
    depth_.store(0, std::memory_order_relaxed);
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    held_.store(false);
    if (waiters_ > 0) {
        // Taking the mutex waits until a waiter that counted itself is asleep.
        std::lock_guard<std::mutex> hold(lockMutex_);
        released_.notify_all();
    }
    return VI_SUCCESS;
}

ViInt32 Session::lockDepth() {
    return held_ ? depth_.load(std::memory_order_relaxed) : 0;
}

ViInt32 Session::lockWaiters() {
    return waiters_;
}

void Session::dispose() {
    std::lock_guard<std::mutex> hold(lockMutex_);
    disposed_ = true;
    released_.notify_all();
}

SessionPtr createSession() {
    Registry& registry = theRegistry();
    std::lock_guard<std::mutex> hold(registry.mutex);
    auto session = std::make_shared<Session>(registry.lastHandle + 1);
    registry.sessions.emplace(session->handle(), session);
    ++registry.changes;
    ++registry.lastHandle;
    return session;
}

Session* findSessionUntilNextLookup(ViSession vi) {
    Registry& registry = theRegistry();
    LastLookup& last = lastLookup;
    if (last.session && last.vi == vi && last.changes == registry.changes) {
        return last.session.get();
    }
    std::lock_guard<std::mutex> hold(registry.mutex);
    const auto found = registry.sessions.find(vi);
    if (found == registry.sessions.end()) {
        return nullptr;
    }
    last = LastLookup{registry.changes, vi, found->second};
    return found->second.get();
}

SessionPtr findSession(ViSession vi) {
    if (findSessionUntilNextLookup(vi) == nullptr) {
        return nullptr;
    }
    return lastLookup.session;
}

bool disposeSession(ViSession vi) {
    SessionPtr session;
    {
        Registry& registry = theRegistry();
        std::lock_guard<std::mutex> hold(registry.mutex);
        const auto found = registry.sessions.find(vi);
        if (found == registry.sessions.end()) {
            return false;
        }
        session = found->second;
        registry.sessions.erase(found);
        ++registry.changes;
    }
    session->dispose();
    return true;
}

void disposeAllSessions() {
    std::map<ViSession, SessionPtr> sessions;
    {
        Registry& registry = theRegistry();
        std::lock_guard<std::mutex> hold(registry.mutex);
        sessions.swap(registry.sessions);
        ++registry.changes;
    }
    for (auto& entry : sessions) {
        entry.second->dispose();
    }
}

ViInt32 liveSessionCount() {
    Registry& registry = theRegistry();
    std::lock_guard<std::mutex> hold(registry.mutex);
    return static_cast<ViInt32>(registry.sessions.size());
}

}  // namespace ivistandin
