#include "errors/ComponentName.h"

namespace kzerr {

// The plug-in's errors and debug lines name it, wherever the shared code raises them.
extern const char kComponentName[] = "kzswitch_sae";

}  // namespace kzerr
