#pragma once

#include <string>

#include "miivi/iviwrapper/IviWrapper.h"

namespace miivi {

// Resolves a resource or logical name with the engine. For a logical name the results are the
// engine's resource name (converted to UTF-8) and option string; otherwise the caller's own name
// (converted to UTF-8) and option string, whatever the engine wrote. Engine errors and failed
// conversions throw kzerr::Exception.
void resolveResourceName(ViConstString resourceName, ViConstString optionString,
                         IviWrapper& wrapper, std::string& resolvedResourceName,
                         std::string& resolvedOptionString, bool& isLogicalName);

}  // namespace miivi
