#pragma once

#include "miivi/iviwrapper/IviWrapperInterface.h"

namespace miivi {

// Holds the engine's session lock for a scope. A failing lock throws from the constructor (and
// then nothing is unlocked); a failing unlock is dropped, so the destructor never throws.
class IviSessionLock {
public:
    explicit IviSessionLock(IviWrapperInterface& wrapper) : IviSessionLock(wrapper, nullptr) {}
    // callerHasLock: where the engine reports whether the caller already held the lock.
    IviSessionLock(IviWrapperInterface& wrapper, ViBoolean* callerHasLock);
    IviSessionLock(const IviSessionLock&) = delete;
    IviSessionLock& operator=(const IviSessionLock&) = delete;
    ~IviSessionLock();

private:
    IviWrapperInterface& wrapper_;
    ViBoolean* callerHasLock_;
};

}  // namespace miivi
