#pragma once

#include <cstdint>
#include <string>

namespace kzswitch_sae {

// Name of the default topology of the model with this PCI subsystem ID; "" for a number that is
// none of the switch models.
std::string defaultTopologyName(uint32_t modelNumber);

}  // namespace kzswitch_sae
