#pragma once

#include <cstdint>
#include <utility>

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include "atat/ErrorStore.h"
#include "atat/TranslateException.h"
#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "errors/Status.h"

namespace atat {

// The frame of one exported call: the caller's status record, the result the export returns,
// and, once a handle was looked up, a counted reference on the session. An error goes to
// exactly one place: the caller's record when there is one, else the session's last-error
// store, else the process-wide store.
template <typename Manager, typename Errors>
class ErrorHandler {
public:
    using ManagerType = Manager;
    using SessionType = typename Manager::SessionType;
    using SessionPtr = boost::intrusive_ptr<SessionType>;

    // result starts as the caller's code (0 without a record).
    ErrorHandler(Manager& manager, ErrorStore& globalStore, kzerr::Status* callerStatus)
        : manager_(manager),
          globalStore_(globalStore),
          callerStatus_(callerStatus),
          result_(callerStatus != nullptr ? callerStatus->code : 0) {}
    ErrorHandler(const ErrorHandler&) = delete;
    ErrorHandler& operator=(const ErrorHandler&) = delete;

    // Releases the session reference.
    virtual ~ErrorHandler() = default;

    int32_t result() const { return result_; }
    Manager& manager() { return manager_; }
    const SessionPtr& session() const { return session_; }

    // The session of the handle, with a reference for the body besides the frame's own;
    // 0xBFFA1190 when the handle is not in the table.
    SessionPtr getSessionForHandle(typename Manager::HandleType handle) {
        if (!session_) {
            manager_.find(handle, session_);
        }
        if (!session_) {
            kzerr::ErrorBuilder error(Errors::invalidSessionHandleError,
                                      KZ_ERROR_LOCATION("Errors::invalidSessionHandleError"));
            error.data();
            error.raise();
        }
        return session_;
    }

    // Call inside a catch handler: turns the exception being handled into the result and
    // delivers an error. Never throws; a warning carried by the exception is dropped.
    void handleException() noexcept {
        kzerr::Status local;
        try {
            translateException<Errors>(local);
        } catch (...) {
            // Not of the standard hierarchy: recorded without a description.
            local.setError(Errors::internalSoftwareError,
                           KZ_ERROR_LOCATION("Errors::internalSoftwareError"));
        }
        if (local.code < 0) {
            result_ = local.code;
            deliver(local);
        }
        local.release();
    }

private:
    void deliver(kzerr::Status& error) noexcept {
        if (callerStatus_ != nullptr) {
            // The code is set even when the text cannot be grown.
            callerStatus_->mergeFrom(std::move(error));
            return;
        }
        ErrorStore& store = session_ ? session_->lastErrors() : globalStore_;
        try {
            store.store(error);
        } catch (...) {
            // A store whose mutex cannot be taken loses the error; the code is still returned.
        }
    }

    Manager& manager_;
    ErrorStore& globalStore_;
    SessionPtr session_;
    kzerr::Status* callerStatus_;
    int32_t result_;
};

// Runs one framed call: body(frame) for a status record that holds no error, whose code is
// returned unchanged (without touching anything) when it does. No exception leaves.
template <typename Frame, typename Body>
int32_t runFramed(typename Frame::ManagerType& manager, ErrorStore& globalStore,
                  kzerr::Status* status, Body&& body) noexcept {
    if (status != nullptr && status->code < 0) {
        return status->code;
    }
    Frame frame(manager, globalStore, status);
    try {
        std::forward<Body>(body)(frame);
    } catch (...) {
        frame.handleException();
    }
    return frame.result();
}

}  // namespace atat
