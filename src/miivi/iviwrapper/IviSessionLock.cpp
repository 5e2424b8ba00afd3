#include "miivi/iviwrapper/IviSessionLock.h"

#include <exception>

#include "errors/Exception.h"

namespace miivi {

IviSessionLock::IviSessionLock(IviWrapperInterface& wrapper, ViBoolean* callerHasLock)
    : wrapper_(wrapper), callerHasLock_(callerHasLock) {
    wrapper_.LockSession(callerHasLock_, 0);
}

IviSessionLock::~IviSessionLock() {
    try {
        wrapper_.UnlockSession(callerHasLock_, 0);
    } catch (const kzerr::ExceptionBase&) {
        // An unlock that fails leaves nothing for this scope to undo.
    } catch (const std::exception&) {
    } catch (...) {
        // A destructor must not raise, whatever the engine face throws.
    }
}

}  // namespace miivi
