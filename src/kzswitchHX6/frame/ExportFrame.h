#pragma once

// The frames around the driver's exports: status record, engine session lock, driver session
// lookup and the report of a failure to the engine, in this order. Every export that works on
// an engine session runs standardFrame or one of its variants below.

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "errors/ScopedStatus.h"
#include "kzswitchHX6/frame/StatusFromCurrentException.h"
#include "miivi/error/PqlWrapper.h"
#include "miivi/iviwrapper/IviSessionLock.h"
#include "miivi/iviwrapper/IviWrapper.h"
#include "miivi/session/LanguageAccessor.h"

namespace kzswitchhx6 {

// Translation flags of an error recorded with the engine by an export.
inline constexpr uint32_t kReportFlags = 0x40000000u;

// Inside a catch handler: fills the status from the exception being handled and records its
// text in the language with the engine for the wrapper's handle. Never throws.
void reportCurrentException(kzerr::Status& status, miivi::IviWrapperInterface& ivi,
                            miivi::PqlWrapper& translator, int32_t language) noexcept;

namespace detail {

// Inside a catch handler: the report against vi, in the language of vi's session (the default
// language for vi 0 and for a handle without a session).
template <typename SessionType, typename Translator>
void reportFor(ViSession vi, kzerr::Status& status) noexcept {
    // The status first, so that a failure of what follows still leaves the export its code.
    statusFromCurrentException(status);
    try {
        miivi::IviWrapper ivi(vi);
        const int32_t language = miivi::getLanguageAccessor<SessionType>().getLanguage(ivi);
        Translator translator;
        reportCurrentException(status, ivi, translator, language);
    } catch (...) {
        // The export returns the code even when the engine hears nothing of it.
    }
}

// Inside a catch handler: the failure into status, and to the engine against vi unless the
// caller hands its text on itself.
template <typename SessionType, typename Translator>
void failFor(ViSession vi, kzerr::Status& status, bool toEngine) noexcept {
    if (toEngine) {
        reportFor<SessionType, Translator>(vi, status);
    } else {
        statusFromCurrentException(status);
    }
}

template <typename Result>
inline constexpr bool kReturnsResult = !std::is_void_v<Result>;

}  // namespace detail

// The language that the exports' error texts use for vi; answers without throwing.
template <typename SessionType>
int32_t languageOf(ViSession vi) {
    miivi::IviWrapper ivi(vi);
    return miivi::getLanguageAccessor<SessionType>().getLanguage(ivi);
}

// Takes vi's lock and runs body() with it held. A failure of the body is reported against vi
// while the lock is still held; a failure to take the lock is reported against vi 0. Either
// fills status, which the caller owns. With toEngine false the engine hears of neither: the
// caller hands the failure's text on itself.
template <typename SessionType, typename Translator = miivi::PqlWrapper, typename Body>
void lockedFrameInto(kzerr::Status& status, ViSession vi, Body&& body, bool toEngine = true) {
    miivi::IviWrapper ivi(vi);
    try {
        miivi::IviSessionLock lock(ivi);
        try {
            body();
        } catch (...) {
            detail::failFor<SessionType, Translator>(vi, status, toEngine);
        }
    } catch (...) {
        detail::failFor<SessionType, Translator>(0, status, toEngine);
    }
}

// lockedFrameInto with a status of its own; returns the status code.
template <typename SessionType, typename Translator = miivi::PqlWrapper, typename Body>
ViStatus lockedFrame(ViSession vi, Body&& body) {
    kzerr::ScopedStatus status;
    lockedFrameInto<SessionType, Translator>(status, vi, body);
    return status.code;
}

// Takes vi's lock, finds its driver session and runs body(session). A failure of the lookup or
// the body is reported against vi while the lock is still held; a failure to take the lock is
// reported against vi 0. Returns the status code, or the body's own result (when it has one)
// if nothing failed. A failing unlock changes nothing.
template <typename SessionType, typename Translator = miivi::PqlWrapper, typename Body>
ViStatus standardFrame(ViSession vi, Body&& body) {
    using Result = std::invoke_result_t<Body&, SessionType&>;
    kzerr::ScopedStatus status;
    ViStatus result = 0;
    lockedFrameInto<SessionType, Translator>(status, vi, [&] {
        // Released before the report and the unlock.
        const std::shared_ptr<SessionType> session = miivi::findSession<SessionType>(vi);
        if constexpr (detail::kReturnsResult<Result>) {
            result = static_cast<ViStatus>(body(*session));
        } else {
            body(*session);
        }
    });
    return status.code != 0 || !detail::kReturnsResult<Result> ? status.code : result;
}

// The standard frame whose body also gets vi's language, read before the frame starts.
template <typename SessionType, typename Translator = miivi::PqlWrapper, typename Body>
ViStatus languageFirstFrame(ViSession vi, Body&& body) {
    const int32_t language = languageOf<SessionType>(vi);
    return standardFrame<SessionType, Translator>(
        vi, [&](SessionType& session) { return body(session, language); });
}

// A body on the engine's session-less error information: no lock and no lookup; a failure is
// reported against vi 0 in the default language.
template <typename SessionType, typename Translator = miivi::PqlWrapper, typename Body>
ViStatus withoutSessionFrame(Body&& body) {
    using Result = std::invoke_result_t<Body&>;
    kzerr::ScopedStatus status;
    ViStatus result = 0;
    try {
        if constexpr (detail::kReturnsResult<Result>) {
            result = static_cast<ViStatus>(body());
        } else {
            body();
        }
    } catch (...) {
        detail::reportFor<SessionType, Translator>(0, status);
    }
    return status.code != 0 || !detail::kReturnsResult<Result> ? status.code : result;
}

// Reading the error information: vi 0 runs nullBody(language) without a session, any other vi
// the standard frame with sessionBody(session, language). The language is read first.
template <typename SessionType, typename Translator = miivi::PqlWrapper, typename NullBody,
          typename SessionBody>
ViStatus errorReadFrame(ViSession vi, NullBody&& nullBody, SessionBody&& sessionBody) {
    const int32_t language = languageOf<SessionType>(vi);
    if (vi == 0) {
        return withoutSessionFrame<SessionType, Translator>([&] { return nullBody(language); });
    }
    return standardFrame<SessionType, Translator>(
        vi, [&](SessionType& session) { return sessionBody(session, language); });
}

// Clearing the error information: vi 0 runs nullBody() without a session, any other vi the
// standard frame with sessionBody(session).
template <typename SessionType, typename Translator = miivi::PqlWrapper, typename NullBody,
          typename SessionBody>
ViStatus errorClearFrame(ViSession vi, NullBody&& nullBody, SessionBody&& sessionBody) {
    if (vi == 0) {
        return withoutSessionFrame<SessionType, Translator>(nullBody);
    }
    return standardFrame<SessionType, Translator>(vi, sessionBody);
}

// An export without an engine session: a failure only fills the status, which onError (the
// host frame stores it for the caller) may use; nothing is recorded with the engine.
template <typename Body, typename OnError>
ViStatus bareFrame(Body&& body, OnError&& onError) {
    kzerr::ScopedStatus status;
    try {
        body();
    } catch (...) {
        statusFromCurrentException(status);
        try {
            onError(static_cast<const kzerr::Status&>(status));
        } catch (...) {
            // The code still reaches the caller.
        }
    }
    return status.code;
}

template <typename Body>
ViStatus bareFrame(Body&& body) {
    return bareFrame(std::forward<Body>(body), [](const kzerr::Status&) {});
}

}  // namespace kzswitchhx6
