/*
 * Builds one model's topology-name range from the topology keys of its capabilities, in their
 * iteration order, and hands ownership to the caller; destroy deletes what create returned.
 */
#include "kzhx6/instrumentAPI/TopologyNameRangeFactory.h"

#include <memory>
#include <string>
#include <vector>

#include "kzhx6/session/ErrorCodes.h"
#include "kzhx6/utility/DeviceIdentity.h"

namespace kzhx6 {

TopologyNameRange* TopologyNameRangeFactory::create(const unsigned int& productId) {
    std::vector<std::string> names;
    for (const auto& topology : getCapabilitiesForProductID(productId)->getTopologyCaps()) {
        names.push_back(topology.first);
    }
    // The unique_ptr frees the range if initValueSet throws before ownership is released.
    auto range = std::make_unique<TopologyNameRange>(KZHX6_ERR_INVALID_TOPOLOGY);
    range->initValueSet(true, names.begin(), names.end());
    return range.release();
}

void TopologyNameRangeFactory::destroy(TopologyNameRange* range) {
    delete range;
}

}  // namespace kzhx6
