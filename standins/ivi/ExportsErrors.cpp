// Error information of sessions and, for vi VI_NULL, of the calling thread.
#include "Exports.h"

#include <mutex>

#include "EngineCall.h"
#include "Session.h"
#include "Texts.h"

using namespace ivistandin;

namespace {

// Runs use(info) on the error information of vi, under the session's data mutex.
template <typename Use>
ViStatus withErrorInfo(ViSession vi, Use use) {
    // vi VI_NULL uses the calling thread's thread_local record without any mutex. Every other vi
    // must name a found session.
    if (vi == VI_NULL) {
        use(threadErrorInfo());
        return VI_SUCCESS;
    }
    const SessionPtr session = findSession(vi);
    if (!session) {
        return IVISTANDIN_ERROR_INVALID_SESSION;
    }
    std::lock_guard<std::mutex> hold(session->data());
    use(session->errors);
    return VI_SUCCESS;
}

}  // namespace

// withErrorInfo answers success whatever recordError decided, so a report that loses to an
// earlier, more severe one is dropped without notice.
ViStatus Ivi_SetErrorInfo(ViSession vi, ViBoolean overwrite, ViStatus primaryError,
                          ViStatus secondaryError, ViConstString elaboration) {
    return engineCall(
        "Ivi_SetErrorInfo", vi,
        [&](Call& call) {
            call.flags = overwrite;
            call.primaryError = primaryError;
            call.secondaryError = secondaryError;
            call.setValue(elaboration);
        },
        [&](Call&) {
            return withErrorInfo(vi, [&](ErrorInfo& info) {
                recordError(info, overwrite != VI_FALSE, primaryError, secondaryError, elaboration);
            });
        });
}

// Reading clears. After the values are copied out and recorded, the information is reset to
// VI_SUCCESS with an empty elaboration, so a second call gets nothing.
ViStatus Ivi_GetErrorInfo(ViSession vi, ViStatus* primaryError, ViStatus* secondaryError,
                          ViChar elaboration[]) {
    return engineCall(
        "Ivi_GetErrorInfo", vi, [](Call&) {},
        [&](Call& call) {
            return withErrorInfo(vi, [&](ErrorInfo& info) {
                if (primaryError != nullptr) {
                    *primaryError = info.primary;
                }
                if (secondaryError != nullptr) {
                    *secondaryError = info.secondary;
                }
                if (elaboration != nullptr) {
                    copyCut(info.elaboration, elaboration, IVI_ELABORATION_BUFFER_SIZE);
                }
                call.primaryError = info.primary;
                call.secondaryError = info.secondary;
                call.setValue(info.elaboration);
                info = ErrorInfo();
            });
        });
}

ViStatus Ivi_ClearErrorInfo(ViSession vi) {
    return engineCall(
        "Ivi_ClearErrorInfo", vi, [](Call&) {},
        [&](Call&) { return withErrorInfo(vi, [](ErrorInfo& info) { info = ErrorInfo(); }); });
}

// Maps position 1 to PARAMETER_1 and each later position to the next code: 3 gives PARAMETER_1 +
// 2. Positions 0 or 10 answer BAD_PARAMETER.
ViStatus Ivi_ParamPositionError(ViInt32 parameterPosition) {
    return engineCall(
        "Ivi_ParamPositionError", VI_NULL,
        [&](Call& call) { call.attributeId = parameterPosition; },
        [&](Call&) {
            if (parameterPosition < 1 || parameterPosition > 9) {
                return IVISTANDIN_ERROR_BAD_PARAMETER;
            }
            return IVISTANDIN_ERROR_PARAMETER_1 + (parameterPosition - 1);
        });
}
