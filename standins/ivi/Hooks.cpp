// Test hooks: reset, call log, failure injection, sessions, channels, records and logical names.
#include "Exports.h"

#include <mutex>

#include "CallLog.h"
#include "EngineCall.h"
#include "LogicalNames.h"
#include "Session.h"
#include "Texts.h"

using namespace ivistandin;

namespace {

// Runs use(session) under the data mutex of a live session.
template <typename Use>
ViStatus withSession(ViSession vi, Use use) {
    // findSession hands back a shared pointer, so the session object stays alive until use returns
    // even if another thread disposes of it meanwhile.
    return hookCall([&] {
        const SessionPtr session = findSession(vi);
        if (!session) {
            return IVISTANDIN_ERROR_INVALID_SESSION;
        }
        // Only the data mutex is taken, not the session lock, so a hook does not wait for a thread
        // that holds the session lock.
        std::lock_guard<std::mutex> hold(session->data());
        return use(*session);
    });
}

}  // namespace

void ivistandin_reset(void) {
    hookCall([] {
        // Disposing wakes every thread waiting for a session lock, and those waits then fail.
        disposeAllSessions();
        clearCalls();
        setCallLogging(true);
        clearInjectedFailures();
        clearLogicalNames();
        // Only the calling thread's error information is reset; other threads keep theirs.
        threadErrorInfo() = ErrorInfo();
        return VI_SUCCESS;
    });
}

ViInt32 ivistandin_callCount(void) {
    return hookCall([] { return callCount(); });
}

void ivistandin_clearCalls(void) {
    hookCall([] {
        clearCalls();
        return VI_SUCCESS;
    });
}

void ivistandin_setCallLogging(ViBoolean logging) {
    // Any nonzero value turns logging on, so 2 counts the same as VI_TRUE.
    setCallLogging(logging != VI_FALSE);
}

ViStatus ivistandin_getCall(ViInt32 index, ivistandin_Call* call) {
    return hookCall([&] {
        if (call == nullptr) {
            return IVISTANDIN_ERROR_NULL_POINTER;
        }
        // visitCall reports false for an index outside the log, and then the lambda does not run
        // and call is left untouched.
        const bool found = visitCall(index, [&](const Call& logged) {
            call->vi = logged.vi;
            call->attributeId = logged.attributeId;
            call->flags = logged.flags;
            call->bufferSize = logged.bufferSize;
            call->primaryError = logged.primaryError;
            call->secondaryError = logged.secondaryError;
            call->result = logged.result;
            // An engaged optional holding an empty name still reports VI_TRUE, which keeps an
            // empty channel apart from none.
            call->hasChannel = logged.channel ? VI_TRUE : VI_FALSE;
            call->hasValue = logged.value ? VI_TRUE : VI_FALSE;
        });
        return found ? VI_SUCCESS : IVISTANDIN_ERROR_BAD_PARAMETER;
    });
}

ViStatus ivistandin_getCallText(ViInt32 index, ViInt32 part, ViInt32 bufferSize, ViChar text[]) {
    return hookCall([&] {
        std::string found;
        bool known = true;
        // An unknown part leaves found empty, and an index outside the log never reaches the
        // switch; both give IVISTANDIN_ERROR_BAD_PARAMETER below.
        const bool logged = visitCall(index, [&](const Call& call) {
            switch (part) {
                case IVISTANDIN_TEXT_FUNCTION:
                    found = call.function;
                    break;
                case IVISTANDIN_TEXT_CHANNEL:
                    // An absent channel or value reads as empty text, the same as an empty one;
                    // hasChannel and hasValue from ivistandin_getCall tell them apart.
                    found = call.channel.value_or("");
                    break;
                case IVISTANDIN_TEXT_VALUE:
                    found = call.value.value_or("");
                    break;
                case IVISTANDIN_TEXT_OPTION_STRING:
                    found = call.optionString;
                    break;
                default:
                    known = false;
            }
        });
        if (!logged || !known) {
            return IVISTANDIN_ERROR_BAD_PARAMETER;
        }
        return deliverText(found, bufferSize, text);
    });
}

ViStatus ivistandin_failNext(ViConstString function, ViInt32 count, ViStatus code) {
    return hookCall([&] {
        if (function == nullptr) {
            return IVISTANDIN_ERROR_NULL_POINTER;
        }
        // A name that isFailableFunction refuses leaves the injected failures unchanged.
        if (!isFailableFunction(function)) {
            return IVISTANDIN_ERROR_BAD_PARAMETER;
        }
        injectFailure(function, count, code);
        return VI_SUCCESS;
    });
}

ViInt32 ivistandin_liveSessions(void) {
    return hookCall([] { return liveSessionCount(); });
}

ViInt32 ivistandin_lockDepth(ViSession vi) {
    return hookCall([&] {
        const SessionPtr session = findSession(vi);
        // lockDepth reads only atomics, so the data mutex is not needed here.
        return session ? session->lockDepth() : -1;
    });
}

ViInt32 ivistandin_lockWaiters(ViSession vi) {
    return hookCall([&] {
        const SessionPtr session = findSession(vi);
        return session ? session->lockWaiters() : -1;
    });
}

ViStatus ivistandin_setVirtualChannelName(ViSession vi, ViConstString virtualName,
                                          ViConstString physicalName) {
    // This check comes before the lookup, so a null virtualName gives
    // IVISTANDIN_ERROR_NULL_POINTER even for an unknown session.
    if (virtualName == nullptr) {
        return IVISTANDIN_ERROR_NULL_POINTER;
    }
    return withSession(vi, [&](Session& session) {
        // physicalName goes through unchecked and may be null.
        session.channels.setVirtual(virtualName, physicalName);
        return VI_SUCCESS;
    });
}

ViStatus ivistandin_queueCoercionRecord(ViSession vi, ViConstString record) {
    return withSession(vi, [&](Session& session) {
        // The record goes behind any records queued earlier for this session.
        session.coercionRecords.push_back(textOf(record));
        return VI_SUCCESS;
    });
}

ViStatus ivistandin_queueInterchangeWarning(ViSession vi, ViConstString warning) {
    return withSession(vi, [&](Session& session) {
        session.interchangeWarnings.push_back(textOf(warning));
        return VI_SUCCESS;
    });
}

ViStatus ivistandin_setLogicalName(ViConstString logicalName, ViConstString resourceName,
                                   ViConstString optionString) {
    return hookCall([&] {
        if (logicalName == nullptr) {
            return IVISTANDIN_ERROR_NULL_POINTER;
        }
        if (resourceName == nullptr) {
            // Removing a name that was never recorded is not an error.
            removeLogicalName(logicalName);
        } else {
            // A second call under the same logical name replaces the earlier record.
            setLogicalName(logicalName, LogicalName{resourceName, textOf(optionString)});
        }
        return VI_SUCCESS;
    });
}
