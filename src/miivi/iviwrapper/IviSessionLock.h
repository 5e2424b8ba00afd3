#pragma once

#include "miivi/iviwrapper/IviWrapperInterface.h"

namespace miivi {

// Holds the engine's session lock for a scope. A failing lock throws from the constructor (and
// then nothing is unlocked); a failing unlock is dropped, so the destructor never throws. Inline,
// so that an export's lock over a wrapper on its stack calls the engine face directly.
class IviSessionLock {
public:
    explicit IviSessionLock(IviWrapperInterface& wrapper) : IviSessionLock(wrapper, nullptr) {}
    // callerHasLock: where the engine reports whether the caller already held the lock.
    IviSessionLock(IviWrapperInterface& wrapper, ViBoolean* callerHasLock)
        : wrapper_(wrapper), callerHasLock_(callerHasLock) {
        wrapper_.LockSession(callerHasLock_, 0);
    }
    IviSessionLock(const IviSessionLock&) = delete;
    IviSessionLock& operator=(const IviSessionLock&) = delete;
    ~IviSessionLock() {
        try {
            wrapper_.UnlockSession(callerHasLock_, 0);
        } catch (...) {
            // An unlock that fails leaves nothing for this scope to undo, and a destructor must
            // not raise, whatever the engine face throws.
        }
    }

private:
    IviWrapperInterface& wrapper_;
    ViBoolean* callerHasLock_;
};

}  // namespace miivi
