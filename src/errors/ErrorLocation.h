#pragma once

#include <cstdint>

#include "errors/ComponentName.h"

namespace kzerr {

// One static record per place that raises an error.
struct ErrorLocation {
    const char* file;
    int32_t line;
    const char* component;      // null: no "component" member
    const char* errorConstant;  // symbolic name of the code
};

}  // namespace kzerr

// A location record for the current source line, naming the component chosen at link time.
#define KZ_ERROR_LOCATION(constant) \
    (::kzerr::ErrorLocation{__FILE__, __LINE__, ::kzerr::kComponentName, constant})
