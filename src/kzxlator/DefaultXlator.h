#pragma once

#include "errors/Status.h"
#include "kzxlator/Xlator.h"

namespace kzxlator {

// The translator of statuses whose details name none: it describes codes from the
// status-explanation files of the errors directory below the maker's shared-files directory,
// in the caller's language or else in English, and has no dynamic description. The libraries
// register it under this name at load time.
inline constexpr char kDefaultXlatorName[] = "kzxlator_default";
inline constexpr char kDefaultXlatorRegistrationJson[] = "{}";

// The factory of its registration: the one static translator record, or null when err already
// holds an error. Destroying the record does nothing.
xlator* makeDefaultXlator(const char* name, const char* registrationJson, kzerr::Status& err);

}  // namespace kzxlator
