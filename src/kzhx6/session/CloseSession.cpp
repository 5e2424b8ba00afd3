/*
 * Closes a handle inside the export frame: it leaves the table under the manager's mutex, then the
 * session is prepared for close, and the call waits until it holds the last reference, whose
 * release at return destroys the session.
 */
#include "kzhx6/session/CloseSession.h"

#include <boost/thread/lock_guard.hpp>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "kzhx6/session/SessionTable.h"

namespace kzhx6 {

int32_t closeSession(uint64_t session, kzerr::Status* status) noexcept {
    return framed(status, [session](ErrorHandler& frame) {
        SessionPtr closing;
        {
            boost::lock_guard<SessionManager::Mutex> lock(frame.manager().mutex());
            closing = frame.manager().remove(session);
        }
        // An unknown handle or one already closed finds nothing, so a second close of the same
        // handle fails here.
        if (!closing) {
            kzerr::ErrorBuilder error(
                internalSoftwareErrorInvalidSessionHandle,
                KZ_ERROR_LOCATION("internalSoftwareErrorInvalidSessionHandle"));
            error.data();
            error.raise();
        }
        // From here no lookup finds the handle; calls in flight finish on their references.
        closing->prepareClose();
        closing->waitUntilRefCountIsOne();
    });
}

}  // namespace kzhx6
