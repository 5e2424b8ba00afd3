#include "errors/ComponentName.h"
#include "kzxlator/XlatorErrors.h"

namespace kzerr {

// The plug-in's errors and debug lines name it, wherever the shared code raises them.
extern const char kComponentName[] = "kzswitch_sae";

}  // namespace kzerr

namespace kzxlator {

// The translator's own failures, such as a skipped explanation file, name the plug-in too.
extern const char kComponentName[] = "kzswitch_sae";

}  // namespace kzxlator
