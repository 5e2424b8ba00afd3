#pragma once

#include <string>

namespace kzhx6 {

// A random version-4 UUID in its 36-character lower-case form, for a simulated session opened
// without a name. Safe from any thread.
std::string generatedSessionName();

}  // namespace kzhx6
