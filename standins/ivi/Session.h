#pragma once

// One engine session: its lock, attributes, channel table, error information and record queues.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Attributes.h"
#include "Channels.h"
#include "ErrorInfo.h"
#include "ivi/IviStandin.h"

namespace ivistandin {

class Session {
public:
    explicit Session(ViSession handle);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    ViSession handle() const { return handle_; }

    // The session lock: re-entrant for the thread that holds it, one level per unlock. lock
    // waits for another holder and fails with IVISTANDIN_ERROR_INVALID_SESSION once the session
    // is disposed of; unlock fails with IVISTANDIN_ERROR_BAD_PARAMETER for a thread that holds
    // no level.
    ViStatus lock();
    ViStatus unlock();
    ViInt32 lockDepth();
    ViInt32 lockWaiters();
    // Wakes every waiter, which then fails.
    void dispose();

    // Guards the members below; never held while a callback runs.
    std::mutex& data() { return data_; }

    std::map<ViAttr, Attribute> attributes;
    ChannelTable channels;
    ErrorInfo errors;
    std::deque<std::string> coercionRecords;
    std::deque<std::string> interchangeWarnings;

private:
    bool tryTake();

    const ViSession handle_;
    // The lock itself: taken and given back with one atomic operation while nobody waits.
    std::atomic<bool> held_{false};
    // Only the holder writes these, and a thread finds itself as owner only while it holds the
    // lock, so the holder alone reads and changes them.
    std::atomic<std::thread::id> owner_;
    std::atomic<ViInt32> depth_{0};
    // Waiters sleep on released_ under lockMutex_; a release looks at waiters_ after giving the
    // lock back and a waiter tries the lock after counting itself (both sequentially
    // consistent), so one of them always sees the other.
    std::mutex lockMutex_;
    std::condition_variable released_;
    std::atomic<ViInt32> waiters_{0};
    std::atomic<bool> disposed_{false};
    std::mutex data_;
};

// One level of a session's lock for a scope.
class SessionLock {
public:
    explicit SessionLock(Session& session) : session_(session), status_(session.lock()) {}
    SessionLock(const SessionLock&) = delete;
    SessionLock& operator=(const SessionLock&) = delete;
    ~SessionLock() {
        if (status_ == VI_SUCCESS) {
            session_.unlock();
        }
    }
    ViStatus status() const { return status_; }

private:
    Session& session_;
    const ViStatus status_;
};

using SessionPtr = std::shared_ptr<Session>;

// A new session under a handle never used before (never 0).
SessionPtr createSession();
// Null when vi is not a live session.
SessionPtr findSession(ViSession vi);
// The same without taking a reference: the session stays alive at least until this thread's
// next lookup, which the caller must not make while it uses the session.
Session* findSessionUntilNextLookup(ViSession vi);
// False when vi is not a live session.
bool disposeSession(ViSession vi);
void disposeAllSessions();
ViInt32 liveSessionCount();

// vi's session, found and locked for this scope. status() is the unknown handle's code or the
// lock's failure when it could not be had; the session may be used only on VI_SUCCESS.
class LockedSession {
public:
    explicit LockedSession(ViSession vi) : session_(findSession(vi)) {
        status_ = session_ ? session_->lock() : IVISTANDIN_ERROR_INVALID_SESSION;
    }
    LockedSession(const LockedSession&) = delete;
    LockedSession& operator=(const LockedSession&) = delete;
    ~LockedSession() {
        if (status_ == VI_SUCCESS) {
            session_->unlock();
        }
    }
    ViStatus status() const { return status_; }
    Session& operator*() const { return *session_; }
    Session* operator->() const { return session_.get(); }

private:
    SessionPtr session_;
    ViStatus status_;
};

}  // namespace ivistandin
