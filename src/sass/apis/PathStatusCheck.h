#pragma once

#include <cstdint>

namespace sass {

// The code that refuses an action for a path status (PathStatus.h).
int32_t codeForPathStatus(int32_t status);

// Lets a connect pass with kPathAvailable and a disconnect with kPathExists; every other pair
// throws codeForPathStatus(status).
void throwForPathStatus(int32_t status, int32_t action);

}  // namespace sass
