#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "capabilities/Capabilities661x.h"
#include "capabilities/Capabilities662x.h"
#include "capabilities/Capabilities663x.h"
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

// The nine models' product IDs in model order (6610 ... 6632), the order in which every list of
// models is visited.
inline constexpr std::array<uint32_t, 9> kModelProductIds = {
    Capabilities6610::kProductId, Capabilities6611::kProductId, Capabilities6612::kProductId,
    Capabilities6620::kProductId, Capabilities6621::kProductId, Capabilities6622::kProductId,
    Capabilities6630::kProductId, Capabilities6631::kProductId, Capabilities6632::kProductId};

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
