#pragma once

// Included first by the files that define exported functions: everything declared by the two
// public headers is visible outside the library (the version script narrows it to those names).

#pragma GCC visibility push(default)
#include "ivi/IviStandin.h"
#include "miivi/IviEngine.h"
#pragma GCC visibility pop
