#pragma once

// The option string of a new session.

#include <string>

#include "ivi/IviStandin.h"

namespace ivistandin {

struct Options {
    bool simulate = false;
    std::string driverSetup;
};

// "Name=Value" items separated by ","; names match without regard to case, white space around
// names and values is dropped, empty items are skipped and later items win. Simulate takes
// True, False, 1 or 0; DriverSetup its value up to the next ","; other names are ignored. An
// item without "=" or another Simulate value is refused with IVISTANDIN_ERROR_BAD_PARAMETER.
ViStatus parseOptionString(const std::string& text, Options& options);

}  // namespace ivistandin
