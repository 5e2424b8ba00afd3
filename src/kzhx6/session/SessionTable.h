#pragma once

#include <cstdint>
#include <utility>

#include "atat/ErrorStore.h"
#include "errors/Status.h"
#include "kzhx6/session/ErrorCodes.h"
#include "kzhx6/session/ErrorHandler.h"
#include "kzhx6/session/Session.h"
#include "kzhx6/session/SessionManager.h"

namespace kzhx6 {

using SessionManager = atat::SessionManager<unsigned long, Session>;
using ErrorHandler = atat::ErrorHandler<SessionManager, kzhx6ErrorCodes>;
using SessionPtr = SessionManager::SessionPtr;

// The process-wide session table and last-error store, built when the library loads (in this
// order) and destroyed when it unloads.
SessionManager& sessionManager();
atat::ErrorStore& globalErrorStore();

// Runs body(ErrorHandler&) in the export frame over the process-wide table and store.
template <typename Body>
int32_t framed(kzerr::Status* status, Body&& body) noexcept {
    return atat::runFramed<ErrorHandler>(sessionManager(), globalErrorStore(), status,
                                         std::forward<Body>(body));
}

}  // namespace kzhx6
