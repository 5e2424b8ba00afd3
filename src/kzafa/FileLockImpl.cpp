/*
 * Takes and drops an exclusive flock on a borrowed descriptor, retrying calls that a signal
 * interrupts; a failed lock is thrown through raiseLockFailure.
 */
#include "kzafa/FileLockImpl.h"

#include <sys/file.h>

#include <cerrno>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "errors/InternalError.h"
#include "kzvold/StatusCodes.h"

namespace kzafa {

// The location is built once and names this function's line; the errno is added as an
// internal-error detail before raise throws.
void raiseLockFailure(int error) {
    static const kzerr::ErrorLocation location = {__FILE__, __LINE__, "kzswitch_sae",
                                                  "kzvolderr_osFault"};
    kzerr::ErrorBuilder failure(static_cast<int32_t>(nKZVOLDS100::kzvolderr_osFault), location);
    kzerr::Status& status = failure.status();
    kzerr::addErrnoInternalError(status.appendPoint(2), error, status.growHandler());
    failure.raise();
}

void FileLockImpl::lock() {
    int result = 0;
    do {
        result = ::flock(descriptor_, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        raiseLockFailure(errno);
    }
}

// Failures other than EINTR are left unreported, because unlock may not throw.
void FileLockImpl::unlock() noexcept {
    while (::flock(descriptor_, LOCK_UN) != 0 && errno == EINTR) {
    }
}

}  // namespace kzafa
