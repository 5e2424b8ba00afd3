#pragma once

#include <cstdint>

#include "kzslid/autoclose/AutoCloseChannel.h"

namespace kzslid {

// The process-wide function that closes a session for the auto-close callback; the driver sets
// its own close at load and the application may replace it. A null function is stored as it
// comes and never called, so a close request then closes nothing.
void setCloseFunction(CloseCallback function);

// The callback the driver registers with the auto-close manager: calls the stored function.
int32_t autoCloseCallback(uint32_t sessionHandle);

}  // namespace kzslid
