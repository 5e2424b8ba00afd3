#pragma once

#include <cstdint>

#include "kz/vbt/RecursiveMutex.h"

namespace Murvel {

class CkzSyncObject {
public:
    CkzSyncObject() = default;
    virtual ~CkzSyncObject() = default;
    CkzSyncObject(const CkzSyncObject&) = delete;
    CkzSyncObject& operator=(const CkzSyncObject&) = delete;

    virtual void setAttribute(bool value) { attribute_ = value; }
    virtual bool Lock(uint32_t timeout) = 0;
    virtual int Unlock() = 0;

private:
    bool attribute_ = false;
};

// Recursive critical section; Lock always waits, whatever the time-out, and answers true.
class CkzCS : public CkzSyncObject {
public:
    bool Lock(uint32_t timeout = 0xFFFFFFFFu) override;
    // 0 released one level; non-zero: the caller does not own it and nothing was released.
    int Unlock() override;

private:
    kz::vbt::osdep::RecursiveMutex mutex_;
};

// Holds a CkzCS for a scope.
class CkzCSLock {
public:
    explicit CkzCSLock(CkzCS& section) : section_(section) { section_.Lock(); }
    ~CkzCSLock() { section_.Unlock(); }
    CkzCSLock(const CkzCSLock&) = delete;
    CkzCSLock& operator=(const CkzCSLock&) = delete;

private:
    CkzCS& section_;
};

}  // namespace Murvel
