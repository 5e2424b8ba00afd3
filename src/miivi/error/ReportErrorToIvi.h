#pragma once

#include <cstdint>

#include "errors/Status.h"
#include "miivi/error/PqlWrapper.h"
#include "miivi/iviwrapper/IviWrapperInterface.h"

namespace miivi {

// Inside a catch handler: turns the exception being handled into `status` and records it with
// the engine as translated text (dynamic description and nested errors; GetError adds the
// static descriptions). Never throws, also when the engine refuses the record.
void reportErrorToIvi(kzerr::Status& status, IviWrapperInterface& ivi, PqlWrapper& translator,
                      uint32_t langAde, uint32_t flags) noexcept;

}  // namespace miivi
