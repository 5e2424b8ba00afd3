/*
 * Coerces a topology name against one lazily built range of every model's topologies. The names
 * are gathered from the capability registry for each product in kModelProductIds, under a mutex.
 */
#include "kzhx6/instrumentAPI/AllTopologiesRange.h"

#include <vector>

#include <boost/thread/lock_guard.hpp>

#include "capabilities/CapabilityRegistry.h"
#include "kzhx6/session/ErrorCodes.h"
#include "kzhx6/session/NullPointer.h"

namespace kzhx6 {

std::string AllTopologiesRange::coerce(const char* topology) {
    requirePointer(topology);
    return range().coerce(topology);
}

const TopologyNameRange& AllTopologiesRange::range() {
    boost::lock_guard<boost::mutex> lock(mutex_);
    if (!range_) {
        std::vector<std::string> names;
        for (const uint32_t productId : kModelProductIds) {
            const ascapsu::CapabilitiesInterface* capabilities =
                ascapsu::capabilitiesForProductId(ascapsu::capabilityRegistry(), productId);
            // A product with no registered capabilities adds no names instead of failing the
            // build.
            if (capabilities == nullptr) {
                continue;
            }
            for (const auto& entry : capabilities->getTopologyCaps()) {
                names.push_back(entry.first);
            }
        }
        // Names from several models go in as gathered, without removing duplicates.
        // KZHX6_ERR_INVALID_TOPOLOGY is the code the range is given.
        auto built = std::make_unique<TopologyNameRange>(KZHX6_ERR_INVALID_TOPOLOGY);
        built->initValueSet(true, names.begin(), names.end());
        range_ = std::move(built);
    }
    return *range_;
}

}  // namespace kzhx6
