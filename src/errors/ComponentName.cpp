#include "errors/ComponentName.h"

namespace kzerr {

// Weak, so that one object linked into a shared library or program replaces it there.
__attribute__((weak)) extern const char kComponentName[] = "kzhx6";

}  // namespace kzerr
