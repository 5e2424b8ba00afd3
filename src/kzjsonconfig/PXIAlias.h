#pragma once

#include <string>

namespace kzjsonconfig {

class ConfigurationData;

// "PXI<chassis>Slot<slot>" (both printed as unsigned numbers), or when an entry's alias already
// takes it in any letter case, the same with "_" and the first free counter from 1.
std::string createPXIAlias(int chassis, int slot, const ConfigurationData& data);

}  // namespace kzjsonconfig
