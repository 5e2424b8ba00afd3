#pragma once

#include <cstddef>

#include "kzhx6.h"

namespace kzswitchhx6 {

// A string handle of the graphical host: a pointer to a pointer to {int32 count; count bytes}.
using HostStringHandle = kzhx6_HostStringHandle;

// Puts length bytes of text into the host's string handle with the host's LStrFromPtr. Length 0
// leaves the handle untouched; outside the host, where LStrFromPtr is absent, nothing happens
// either. The host's result is not looked at.
void storeHostString(size_t length, const char* text, HostStringHandle* handle);

}  // namespace kzswitchhx6
