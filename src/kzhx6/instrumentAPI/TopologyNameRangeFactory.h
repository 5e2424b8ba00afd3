#pragma once

#include <array>
#include <cstdint>

#include "atat/CaseInsensitiveComparison.h"
#include "atat/StringRange.h"
#include "atut/FactoryInterface.h"
#include "atut/MultitonInterface.h"
#include "capabilities/CapabilityRegistry.h"

namespace kzhx6 {

// Topology names match ignoring letter case and are handed back in the model's own spelling.
using TopologyNameRange = atat::StringRange<atat::CaseInsensitiveComparison>;

// The nine models' product IDs in the order in which every list of names visits them.
using ascapsu::kModelProductIds;

// Builds the range of one model's topology names; refused names fail with 0xBFFA400D.
class TopologyNameRangeFactory : public atut::FactoryInterface<unsigned int, TopologyNameRange> {
public:
    // A product ID of none of the nine models fails with 0xBFFA5045.
    TopologyNameRange* create(const unsigned int& productId) override;
    void destroy(TopologyNameRange* range) override;
};

// The process-wide cache of per-model ranges, keyed by product ID; built at load.
atut::MultitonInterface<TopologyNameRangeFactory>& topologyNameRanges();

}  // namespace kzhx6
