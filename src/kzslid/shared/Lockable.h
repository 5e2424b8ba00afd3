#pragma once

#include "errors/Status.h"

namespace kzslid {

// Something that can be locked across threads and processes.
class LockableInterface {
public:
    virtual ~LockableInterface() = default;
    virtual void lock(kzerr::Status& status) = 0;
    virtual void unlock() = 0;
    virtual bool isLocked() = 0;
};

// Holds a lock for a scope; unlocks only what it locked. A reference to one proves that the
// caller holds the lock.
class ScopedLock {
public:
    ScopedLock(LockableInterface& target, kzerr::Status& status) : target_(&target) {
        target_->lock(status);
        locked_ = !status.isError();
    }
    ~ScopedLock() {
        if (locked_) {
            target_->unlock();
        }
    }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

    bool locked() const { return locked_; }

private:
    LockableInterface* target_;
    bool locked_ = false;
};

}  // namespace kzslid
