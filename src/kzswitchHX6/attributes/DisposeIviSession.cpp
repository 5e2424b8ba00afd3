/*
 * Passes 1 to the wrapper's Dispose and returns its status unchanged.
 */
#include "kzswitchHX6/attributes/DisposeIviSession.h"

namespace kzswitchhx6 {

ViStatus disposeIviSessionNoThrow(miivi::IviWrapper* wrapper) { return wrapper->Dispose(1); }

}  // namespace kzswitchhx6
