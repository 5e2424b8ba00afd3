#include "Session.h"

namespace ivistandin {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<ViSession, SessionPtr> sessions;
    ViSession lastHandle = 0;
};

Registry& theRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

Session::Session(ViSession handle) : handle_(handle) {}

ViStatus Session::lock() {
    std::unique_lock<std::mutex> hold(lockMutex_);
    const auto self = std::this_thread::get_id();
    if (depth_ > 0 && owner_ == self) {
        ++depth_;
        return VI_SUCCESS;
    }
    ++waiters_;
    released_.wait(hold, [this] { return disposed_ || depth_ == 0; });
    --waiters_;
    if (disposed_) {
        return IVISTANDIN_ERROR_INVALID_SESSION;
    }
    owner_ = self;
    depth_ = 1;
    return VI_SUCCESS;
}

ViStatus Session::unlock() {
    std::lock_guard<std::mutex> hold(lockMutex_);
    if (depth_ == 0 || owner_ != std::this_thread::get_id()) {
        return IVISTANDIN_ERROR_BAD_PARAMETER;
    }
    if (--depth_ == 0) {
        owner_ = std::thread::id();
        released_.notify_all();
    }
    return VI_SUCCESS;
}

ViInt32 Session::lockDepth() {
    std::lock_guard<std::mutex> hold(lockMutex_);
    return depth_;
}

ViInt32 Session::lockWaiters() {
    std::lock_guard<std::mutex> hold(lockMutex_);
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
    ++registry.lastHandle;
    return session;
}

SessionPtr findSession(ViSession vi) {
    Registry& registry = theRegistry();
    std::lock_guard<std::mutex> hold(registry.mutex);
    const auto found = registry.sessions.find(vi);
    return found != registry.sessions.end() ? found->second : nullptr;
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
