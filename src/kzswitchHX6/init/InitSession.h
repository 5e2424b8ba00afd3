#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "miivi/error/ErrorAccessorInterface.h"
#include "miivi/iviwrapper/IviWrapper.h"

namespace kzswitchhx6 {

// Creates an engine session for the resource, records it machine-wide when it is a real module
// (after the coexistence policy admitted it) and builds its driver session; *vi gets the new
// session. Throws on failure, having undone every finished step; *vi then stays 0.
void initSession(const char* resourceName, ViBoolean resetDevice, const char* optionString,
                 int32_t language, bool hostFlag, miivi::ErrorAccessorInterface& accessor,
                 ViSession* vi);

// Builds and registers the driver session of an existing engine session, checking or resetting
// the module's topology on the way. Throws on failure; the wrapper is gone then.
void initIviSession(const char* resourceName, ViBoolean resetDevice,
                    std::unique_ptr<miivi::IviWrapper> wrapper, int32_t language, bool hostFlag,
                    miivi::ErrorAccessorInterface& accessor);

// The option string of the InitWithTopology exports. Refuses a null topology and one that holds
// a separator of the option string, which would splice options of its own into it.
std::string topologyOptionString(const char* topology, ViBoolean simulate);

// The message language that an option string's DriverSetup asks for (0 when none); a malformed
// DriverSetup throws.
int32_t optionStringLanguage(const char* optionString);

}  // namespace kzswitchhx6
