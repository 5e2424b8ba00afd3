#include "kzhx6/session/SessionTable.h"

namespace kzhx6 {

namespace {

// One translation unit fixes the order of construction: the table before the store.
SessionManager theSessionManager;
atat::ErrorStore theGlobalErrorStore;

}  // namespace

SessionManager& sessionManager() {
    return theSessionManager;
}

atat::ErrorStore& globalErrorStore() {
    return theGlobalErrorStore;
}

}  // namespace kzhx6
