/*
 * Maps a topology name to the product ID of the first model, in kModelProductIds order, whose
 * capabilities list it. The map is built on the first call that finds it empty, under the mutex,
 * and is only read after that.
 */
#include "kzhx6/instrumentAPI/TopologyToPIDResolver.h"

#include <boost/thread/lock_guard.hpp>

#include "capabilities/CapabilityRegistry.h"
#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "kzhx6/instrumentAPI/TopologyNameRangeFactory.h"
#include "kzhx6/session/ErrorCodes.h"
#include "kzhx6/session/NullPointer.h"

namespace kzhx6 {

uint32_t TopologyToPIDResolver::resolve(const char* topology) {
    requirePointer(topology);
    {
        boost::lock_guard<boost::mutex> lock(mutex_);
        // Any call that finds the map empty builds it again, so a fill that threw is retried by
        // the next caller.
        if (productIds_.empty()) {
            // Filled aside, so that a failure part way leaves the map empty for the next call.
            std::map<std::string, uint32_t> filled;
            for (const uint32_t productId : kModelProductIds) {
                const ascapsu::CapabilitiesInterface* capabilities =
                    ascapsu::capabilitiesForProductId(ascapsu::capabilityRegistry(), productId);
                // A model with no registered capabilities is skipped; its topologies then resolve
                // to a later model that lists them, or fail.
                if (capabilities == nullptr) {
                    continue;
                }
                // The first model that names a topology keeps it.
                for (const auto& entry : capabilities->getTopologyCaps()) {
                    filled.emplace(entry.first, productId);
                }
            }
            productIds_.swap(filled);
        }
    }
    // The lookup runs after the lock is released, which relies on the map never changing once it
    // is non-empty.
    const auto found = productIds_.find(topology);
    if (found == productIds_.end()) {
        kzerr::ErrorBuilder error(KZHX6_ERR_INVALID_TOPOLOGY,
                                  KZ_ERROR_LOCATION("KZHX6_ERR_INVALID_TOPOLOGY"));
        error.data().addUsageString("kUsageTypeTopology", topology);
        error.raise();
    }
    return found->second;
}

}  // namespace kzhx6
