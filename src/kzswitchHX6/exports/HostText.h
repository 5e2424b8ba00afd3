#pragma once

#include <string>

#include "errors/Status.h"
#include "kzvitypes.h"

namespace kzswitchhx6 {

// The text of a failed status for the graphical host: in the process's default language, with
// its static and dynamic descriptions and nested errors. A failing translation never replaces
// the status's own error; its text is what the translator could render for the user, without
// the details of the translator's own failure, or a fixed text when that is nothing.
std::string hostErrorText(kzerr::Status& status);

// hostErrorText into a caller's buffer of bufferSize bytes, cut and NUL-ended; nothing for a
// size of 0 or less or a null buffer.
void copyHostErrorText(kzerr::Status& status, ViInt32 bufferSize, ViChar buffer[]);

}  // namespace kzswitchhx6
