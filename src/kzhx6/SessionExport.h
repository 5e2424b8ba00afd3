#pragma once

#include <cstdint>
#include <utility>

#include "ExportStatus.h"
#include "kzhx6/session/Session.h"
#include "kzhx6/session/SessionParts.h"
#include "kzhx6/session/SessionTable.h"

namespace kzhx6 {

// Runs body(Session&) on the handle's session in the export frame; the frame's reference keeps
// the session open until the body returns.
template <typename Body>
int32_t onSession(uint64_t session, kzerr_Status* status, Body&& body) {
    return framed(statusOf(status), [&](ErrorHandler& frame) {
        const SessionPtr held = frame.getSessionForHandle(session);
        std::forward<Body>(body)(*held);
    });
}

// The same for bodies that work on the session's module: body(SessionParts&).
template <typename Body>
int32_t onSessionParts(uint64_t session, kzerr_Status* status, Body&& body) {
    return onSession(session, status, [&](Session& held) { body(held.parts()); });
}

}  // namespace kzhx6
