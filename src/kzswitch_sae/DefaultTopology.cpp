/*
 * Looks up the model number in the capability registry and returns that model's default topology
 * name, or an empty string for an unknown number.
 */
#include "kzswitch_sae/DefaultTopology.h"

#include "capabilities/CapabilityRegistry.h"

namespace kzswitch_sae {

std::string defaultTopologyName(uint32_t modelNumber) {
    const ascapsu::CapabilitiesInterface* capabilities =
        ascapsu::capabilitiesForProductId(ascapsu::capabilityRegistry(), modelNumber);
    return capabilities == nullptr ? std::string() : ascapsu::defaultTopologyName(*capabilities);
}

}  // namespace kzswitch_sae
