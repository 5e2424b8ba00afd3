// Error texts and the engine's utility functions.

#include <cstring>

#include "kzSwitchHX6.h"
#include "kzswitchHX6/frame/ExportFrame.h"
#include "kzswitchHX6/init/DriverGlobals.h"
#include "kzswitchHX6/session/Session.h"

using kzswitchhx6::Session;

namespace {

// Returned by error_query when either of its output pointers is null; in that case neither output
// is written.
constexpr ViStatus kInvalidParameter = static_cast<ViStatus>(0xBFFA000Fu);
// The warning that the instrument has no error queue to read.
constexpr ViStatus kErrorQueryNotSupported = 0x3FFC0104;
// Passed as the last argument to every message and error lookup in this file that runs without a
// session.
constexpr uint32_t kMessageFlags = 0x40000000u;

// A caller's buffer holds a text whatever the call then does, so that a failure never leaves it
// to print what the buffer held before.
void startEmpty(ViChar buffer[], bool hasRoom) {
    // A zero-sized buffer is left alone, since it cannot hold even the terminating null.
    if (buffer != nullptr && hasRoom) {
        buffer[0] = '\0';
    }
}

}  // namespace

extern "C" {

// The session handle is ignored, and no instrument is asked. Once both pointers are non-null, the
// result is always code 0, an empty message and the not-supported warning.
ViStatus kzSwitchHX6_error_query(ViSession, ViInt32* errorCode, ViChar errorMessage[]) {
    if (errorCode == nullptr || errorMessage == nullptr) {
        return kInvalidParameter;
    }
    *errorCode = 0;
    errorMessage[0] = '\0';
    return kErrorQueryNotSupported;
}

// No buffer size is given here, so the buffer is emptied as if it had room. The first lambda runs
// when there is no session and the second when there is, and both write into errorMessage.
ViStatus kzSwitchHX6_error_message(ViSession vi, ViStatus errorCode, ViChar errorMessage[]) {
    startEmpty(errorMessage, true);
    // After a failed init there is no session to ask: VI_NULL answers in the default language.
    return kzswitchhx6::errorReadFrame<Session>(
        vi,
        [&](int32_t language) {
            // The language is read as unsigned for the accessor. This lambda returns nothing, so
            // the status comes from errorReadFrame.
            kzswitchhx6::errorAccessor().errorMessage(static_cast<uint32_t>(language), errorCode,
                                                      errorMessage, kMessageFlags);
        },
        [&](Session& session, int32_t language) {
            session.errorMessage(language, errorCode, errorMessage);
        });
}

// A null or zero-sized description is not written here, and bufferSize is passed on unchanged to
// whichever lookup runs.
ViStatus kzSwitchHX6_GetError(ViSession vi, ViStatus* errorCode, ViInt32 bufferSize,
                              ViChar description[]) {
    startEmpty(description, bufferSize > 0);
    return kzswitchhx6::errorReadFrame<Session>(
        vi,
        [&](int32_t language) {
            // Without an engine session, a default-built wrapper stands in for the session
            // argument that getError takes.
            miivi::IviWrapper noSession;
            // Unlike in error_message, both lambdas here return the lookup's own status to
            // errorReadFrame.
            return kzswitchhx6::errorAccessor().getError(static_cast<uint32_t>(language),
                                                         noSession, true, errorCode, bufferSize,
                                                         description, kMessageFlags);
        },
        [&](Session& session, int32_t language) {
            return session.getError(language, errorCode, bufferSize, description);
        });
}

// Without a session a freshly built wrapper clears the error information; with one, the session's
// own wrapper does.
ViStatus kzSwitchHX6_ClearError(ViSession vi) {
    return kzswitchhx6::errorClearFrame<Session>(
        vi, [] { miivi::IviWrapper().ClearErrorInfo(0); },
        [](Session& session) { session.wrapper().ClearErrorInfo(0); });
}

// The buffer size and truncation are left entirely to the wrapper, whose result the lambda
// returns.
ViStatus kzSwitchHX6_GetNextInterchangeWarning(ViSession vi, ViInt32 bufferSize,
                                               ViChar interchangeWarning[]) {
    return kzswitchhx6::standardFrame<Session>(vi, [&](Session& session) {
        return session.wrapper().GetNextInterchangeCheckString(bufferSize, interchangeWarning, 0);
    });
}

ViStatus kzSwitchHX6_ResetInterchangeCheck(ViSession vi) {
    return kzswitchhx6::standardFrame<Session>(
        vi, [](Session& session) { session.wrapper().ResetInterchangeCheck(0); });
}

ViStatus kzSwitchHX6_ClearInterchangeWarnings(ViSession vi) {
    return kzswitchhx6::standardFrame<Session>(
        vi, [](Session& session) { session.wrapper().ClearInterchangeWarnings(0); });
}

ViStatus kzSwitchHX6_GetNextCoercionRecord(ViSession vi, ViInt32 bufferSize,
                                           ViChar coercionRecord[]) {
    return kzswitchhx6::standardFrame<Session>(vi, [&](Session& session) {
        return session.wrapper().GetNextCoercionString(bufferSize, coercionRecord, 0);
    });
}

ViStatus kzSwitchHX6_reset(ViSession vi) {
    return kzswitchhx6::standardFrame<Session>(vi, [](Session& session) { session.reset(); });
}

ViStatus kzSwitchHX6_ResetWithDefaults(ViSession vi) {
    return kzswitchhx6::standardFrame<Session>(
        vi, [](Session& session) { session.resetWithDefaults(); });
}

// languageFirstFrame hands the language in together with the session.
ViStatus kzSwitchHX6_self_test(ViSession vi, ViInt16* selfTestResult,
                               ViChar selfTestMessage[]) {
    return kzswitchhx6::languageFirstFrame<Session>(vi, [&](Session& session, int32_t language) {
        session.selfTest(language, selfTestResult, selfTestMessage);
    });
}

// Unlike self_test, this uses the plain frame and reads the language from the session itself.
ViStatus kzSwitchHX6_revision_query(ViSession vi, ViChar driverRevision[],
                                    ViChar instrumentRevision[]) {
    return kzswitchhx6::standardFrame<Session>(vi, [&](Session& session) {
        session.revisionQuery(session.getLanguage(), driverRevision, instrumentRevision);
    });
}

// callerHasLock is passed straight to the wrapper, which does the locking.
ViStatus kzSwitchHX6_LockSession(ViSession vi, ViBoolean* callerHasLock) {
    return kzswitchhx6::standardFrame<Session>(
        vi, [&](Session& session) { session.wrapper().LockSession(callerHasLock, 0); });
}

ViStatus kzSwitchHX6_UnlockSession(ViSession vi, ViBoolean* callerHasLock) {
    return kzswitchhx6::standardFrame<Session>(
        vi, [&](Session& session) { session.wrapper().UnlockSession(callerHasLock, 0); });
}

}  // extern "C"
