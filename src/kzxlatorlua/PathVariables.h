#pragma once

#include "errors/Status.h"
#include "kzhtl/err/Allocator.h"

// Path variables of the message scripts: "$<name>" followed, somewhere later, by a "/" stands
// for one of the installation's directories, as in "$_kzShared32Dir/errors".
namespace kzxlatorlua {

// out = the directory that the variable names (exact, case-sensitive name); empty for a name
// that is no variable. The directory getter's failure is in status.
void lookupVariable(const char* name, kzhtl::err::String& out, kzerr::Status& status);

// out = path with each variable and the text up to its "/" replaced by the variable's
// directory, left to right; a name that is no variable stands for nothing. A "$" without a "/"
// after it sets -52005 and is dropped with everything after it. Text that a directory brings
// in is not expanded again.
void expandPath(const char* path, kzhtl::err::String& out, kzerr::Status& status);

}  // namespace kzxlatorlua
