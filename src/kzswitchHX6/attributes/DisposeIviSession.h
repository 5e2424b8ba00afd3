#pragma once

#include "miivi/iviwrapper/IviWrapper.h"

namespace kzswitchhx6 {

// Disposes of the wrapper's engine session and returns the engine's result; records and throws
// nothing, so that a caller giving up a session decides what a failure means.
ViStatus disposeIviSessionNoThrow(miivi::IviWrapper* wrapper);

}  // namespace kzswitchhx6
