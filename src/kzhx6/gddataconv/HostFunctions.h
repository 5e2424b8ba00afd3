#pragma once

#include <cstdint>

#include "kzhx6.h"

// The string functions of the graphical host's run time. They exist only when the library runs
// inside the host, so they are weak references: outside it they resolve to null and must not be
// called (see gddataconv::hostFunctionsPresent). Default visibility keeps the references open
// for the dynamic linker even in a library built with hidden symbols.
extern "C" {

// Creates a counted string handle holding a copy of count bytes; 0 on success.
__attribute__((weak, visibility("default"))) int32_t LStrFromPtr(kzhx6_HostStringHandle* out,
                                                                 int32_t count,
                                                                 const unsigned char* bytes);
// Frees a handle made by the host.
__attribute__((weak, visibility("default"))) int32_t DSDisposeHandle(kzhx6_HostStringHandle handle);
// Converted copies between the host's system encoding and UTF-8; 0 on success.
__attribute__((weak, visibility("default"))) int32_t ConvertSystemStringToUTF8(
    kzhx6_HostStringHandle text, kzhx6_HostStringHandle* out);
__attribute__((weak, visibility("default"))) int32_t ConvertUTF8StringToSystem(
    kzhx6_HostStringHandle text, kzhx6_HostStringHandle* out);

}  // extern "C"

namespace gddataconv {

// Whether all four host functions resolved.
bool hostFunctionsPresent() noexcept;

}  // namespace gddataconv
