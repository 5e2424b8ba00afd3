#include "kzhx6/session/LastError.h"

#include "kzhx6/session/SessionTable.h"

namespace kzhx6 {

namespace {

// holder keeps the session alive while its store is used.
atat::ErrorStore& storeOf(uint64_t session, SessionPtr& holder) {
    if (session != 0) {
        sessionManager().find(session, holder);
    }
    return holder ? holder->lastErrors() : globalErrorStore();
}

}  // namespace

size_t getLastErrorJSON(uint64_t session, char* buffer, size_t bufferSize) noexcept {
    try {
        SessionPtr holder;
        return storeOf(session, holder).getAsJson(buffer, bufferSize);
    } catch (...) {
        // Only a mutex that cannot be locked gets here; there is nothing to report it to.
        return 0;
    }
}

void clearLastError(uint64_t session) noexcept {
    try {
        SessionPtr holder;
        storeOf(session, holder).clear();
    } catch (...) {
        // As above.
    }
}

}  // namespace kzhx6
