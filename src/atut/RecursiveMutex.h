#pragma once

#include <pthread.h>

#include "kzvold/tStatus.h"

namespace atut {

// A recursive, priority-inheriting process-local mutex. A failed creation is recorded in the
// platform status (-52003) and leaves the mutex unusable: locking it then does nothing.
class RecursiveMutex {
public:
    explicit RecursiveMutex(nKZVOLDS100::tStatus& status);
    ~RecursiveMutex();

    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;

    bool created() const { return created_; }

    void lock();
    void unlock();

private:
    pthread_mutex_t mutex_{};
    bool created_ = false;
};

// Holds a RecursiveMutex for the lifetime of the scope.
class RecursiveMutexLock {
public:
    explicit RecursiveMutexLock(RecursiveMutex& mutex) : mutex_(mutex) { mutex_.lock(); }
    ~RecursiveMutexLock() { mutex_.unlock(); }

    RecursiveMutexLock(const RecursiveMutexLock&) = delete;
    RecursiveMutexLock& operator=(const RecursiveMutexLock&) = delete;

private:
    RecursiveMutex& mutex_;
};

}  // namespace atut
