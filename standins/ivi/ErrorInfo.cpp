/*
 * Stores error information per session or per calling thread, merging new reports by severity
 * unless overwriting, with the elaboration trimmed to fit its buffer.
 */
#include "ErrorInfo.h"

namespace ivistandin {

void recordError(ErrorInfo& info, bool overwrite, ViStatus primary, ViStatus secondary,
                 ViConstString elaboration) {
    if (!overwrite) {
        // Old warning 5, new error -3: replaced; old error -3 is never replaced; old 0, new 5:
        // replaced.
        const bool replaces = (info.primary == VI_SUCCESS && primary != VI_SUCCESS) ||
                              (info.primary > 0 && primary < 0);
        if (!replaces) {
            return;
        }
    }
    info.primary = primary;
    info.secondary = secondary;
    info.elaboration = elaboration != nullptr ? elaboration : "";
    if (info.elaboration.size() >= IVI_ELABORATION_BUFFER_SIZE) {
        info.elaboration.resize(IVI_ELABORATION_BUFFER_SIZE - 1);
    }
}

ErrorInfo& threadErrorInfo() {
    thread_local ErrorInfo info;
    return info;
}

}  // namespace ivistandin
