#pragma once

#include <cstdint>
#include <initializer_list>

#include "errors/DebugMembers.h"
#include "errors/Status.h"

namespace kzsysq {

// Component named by the errors of the driver's directory functions.
inline constexpr char kDriverComponentName[] = "kzswitchHX6";

// One member of the "kzsysq_debug" object of an error: a text or a number.
using DebugMember = kzerr::DebugMember;
using SourcePlace = kzerr::SourcePlace;

#define KZSYSQ_HERE (::kzsysq::SourcePlace{__FILE__, __LINE__})

// Sets the platform code at place with its constant name and the driver's component; when the
// code is taken, adds "internal_error" for the errno value `error` and the members in order to
// the object "kzsysq_debug".
void reportErrnoError(kzerr::Status& status, int64_t code, SourcePlace place, int error,
                      std::initializer_list<DebugMember> members);

}  // namespace kzsysq
