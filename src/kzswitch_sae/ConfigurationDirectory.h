#pragma once

#include <string>

namespace kzswitch_sae {

// The folder of the device configuration: the shared state directory, then "/kz-switch/kzswitch".
// The installation makes it; the plug-in only uses it. A failure of the directory service is
// thrown as kzerr::Exception.
std::string getConfigurationDirectory();

}  // namespace kzswitch_sae
