#pragma once

#include <atomic>
#include <cstdint>

#include <boost/thread/mutex.hpp>

namespace atat {

// Base of every session: the mutex under which its operations are serialised, and a reference
// count through which the session table and every call in progress keep it alive. The session
// deletes itself when the last reference goes.
class Session {
public:
    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    virtual ~Session();
    virtual const char* getResourceName() = 0;

    // Atomic; return the new count.
    int32_t addRef() { return ++refCount_; }
    int32_t decRef() { return --refCount_; }

    // Returns once the caller's reference is the only one left. Polls every 5 ms without a lock
    // and without a time-out, printing a debug line every 1001 polls (about 5 s) meanwhile.
    void waitUntilRefCountIsOne();

    boost::mutex& mutex() { return mutex_; }

private:
    boost::mutex mutex_;
    std::atomic<int32_t> refCount_{0};
};

// For boost::intrusive_ptr.
void intrusive_ptr_add_ref(Session* session);
// Deletes the session when this was its last reference.
void intrusive_ptr_release(Session* session);

}  // namespace atat
