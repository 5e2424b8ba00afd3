#pragma once

#include <cstdint>

#include "errors/Status.h"

namespace kzhx6 {

// Removes the session from the table, waits until the calls still using it have finished and
// destroys it. A handle that is not open fails with 0xBFFA5041. Framed: status may be null.
int32_t closeSession(uint64_t session, kzerr::Status* status) noexcept;

}  // namespace kzhx6
