#pragma once

#include "errors/JsonText.h"

namespace kzerr {

// Writes the member "internal_error" = {"api": "errno", "code": error, "string": the system's
// text for the error} at position; "string" is left out when the system has no text for it.
// Returns the position after the member, or null.
char* addErrnoInternalError(char* position, int error, const JsonGrowHandler& grow);

}  // namespace kzerr
