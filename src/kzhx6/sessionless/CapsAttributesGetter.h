#pragma once

#include <string>

#include "capabilities/CapabilitiesInterface.h"

namespace kzhx6 {

// The JSON texts that come from a model's topology table. Keeps only a pointer to the
// process-wide capability object.
class CapsAttributesGetter {
public:
    explicit CapsAttributesGetter(const ascapsu::CapabilitiesInterface* capabilities)
        : capabilities_(capabilities) {}

    // {"NumberOfBanks":<n>} of the topology named byte for byte as the model names it. Null:
    // KZHX6_ERR_NULL_POINTER; any other name: KZHX6_ERR_INVALID_TOPOLOGY.
    std::string numberOfBanks(const char* topologyName) const;
    // The model's topology names as a JSON array, in byte order.
    std::string topologyNames() const;

private:
    const ascapsu::CapabilitiesInterface* capabilities_;
};

}  // namespace kzhx6
