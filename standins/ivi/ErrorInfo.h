#pragma once

// Error information: of a session, or of a thread for calls without a session.

#include <string>

#include "ivi/IviStandin.h"

namespace ivistandin {

struct ErrorInfo {
    ViStatus primary = VI_SUCCESS;
    ViStatus secondary = VI_SUCCESS;
    std::string elaboration;
};

// With overwrite the new information replaces the old; otherwise a warning replaces success, an
// error replaces a warning and nothing replaces an error. The elaboration is cut to what the
// elaboration attribute holds.
void recordError(ErrorInfo& info, bool overwrite, ViStatus primary, ViStatus secondary,
                 ViConstString elaboration);

// The calling thread's information for vi VI_NULL.
ErrorInfo& threadErrorInfo();

}  // namespace ivistandin
