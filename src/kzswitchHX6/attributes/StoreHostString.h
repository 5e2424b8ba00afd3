#pragma once

#include <string>

#include "kzhx6.h"

namespace kzswitchhx6 {

// A string handle of the graphical host: a pointer to a pointer to {int32 count; count bytes}.
using HostStringHandle = kzhx6_HostStringHandle;

// Fills the caller's host string handle, which it keeps, with the UTF-8 text in the host's
// encoding, as the core library's host exports hand out their texts; an empty text leaves an
// empty string. Raises -52004 when the host's string functions are absent (outside the host) or
// one of them fails; the handle then holds what it held before. With lossy (for texts that
// describe an error), a character that the host's encoding cannot represent becomes '?' instead
// of failing the whole text.
void storeHostString(const std::string& text, HostStringHandle handle, bool lossy = false);

}  // namespace kzswitchhx6
