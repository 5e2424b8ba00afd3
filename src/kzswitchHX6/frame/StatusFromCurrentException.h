#pragma once

#include "errors/Status.h"

namespace kzswitchhx6 {

inline constexpr int32_t kOutOfMemoryError = static_cast<int32_t>(0xBFFA0056u);
inline constexpr int32_t kInternalSoftwareError = static_cast<int32_t>(0xBFFA0000u);

// Inside a catch handler: fills the status from the exception being handled. A kzerr exception
// gives its code and details; memory exhaustion and other standard exceptions get the driver's
// codes with their what() text; anything else is an internal error. A status that holds an
// error already keeps it. Never throws.
void statusFromCurrentException(kzerr::Status& status) noexcept;

}  // namespace kzswitchhx6
