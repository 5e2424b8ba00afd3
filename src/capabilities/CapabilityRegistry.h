#pragma once

#include <cstdint>
#include <string>

#include "capabilities/CapabilitiesInterface.h"

namespace ascapsu {

// Handle of the process-wide model table; it holds nothing itself.
class CapabilityRegistry {
public:
    CapabilityRegistry(const CapabilityRegistry&) = delete;
    CapabilityRegistry& operator=(const CapabilityRegistry&) = delete;

private:
    CapabilityRegistry() = default;
    friend CapabilityRegistry& capabilityRegistry();
};

// The registry, made on first use.
CapabilityRegistry& capabilityRegistry();

// The model with this PCI subsystem ID, or null for any other value. The objects live until the
// library is unloaded; callers never free them.
const CapabilitiesInterface* capabilitiesForProductId(const CapabilityRegistry& registry,
                                                      uint32_t productId);

// Name of the model's default topology: the entry at defaultTopologyIndex of its name-ordered
// topology map; "" when the index addresses no entry.
std::string defaultTopologyName(const CapabilitiesInterface& capabilities);

}  // namespace ascapsu
