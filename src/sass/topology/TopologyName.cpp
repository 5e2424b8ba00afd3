/*
 * Checks a topology name before it becomes part of a file path, and raises ERR_INVALID_TOPOLOGY
 * with the name attached when the check fails.
 */
#include "sass/topology/TopologyName.h"

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "sass/utility/ErrorCodes.h"

namespace sass {

void requireSafeTopologyName(const std::string& topologyName) {
    const size_t firstSlash = topologyName.find('/');
    // "m1/t2" passes. "", "m1/../x", "a/b/c" and a name with an embedded NUL all fail; "a/b/c"
    // fails because a second "/" is found after firstSlash + 1.
    const bool safe = !topologyName.empty() && topologyName.find('\0') == std::string::npos &&
                      topologyName.find("..") == std::string::npos &&
                      (firstSlash == std::string::npos ||
                       topologyName.find('/', firstSlash + 1) == std::string::npos);
    if (!safe) {
        kzerr::ErrorBuilder error(seas_constants::ERR_INVALID_TOPOLOGY,
                                  KZ_ERROR_LOCATION("seas_constants::ERR_INVALID_TOPOLOGY"));
        error.data()
            .addUsageString("kUsageTypeTopology", topologyName)
            .addComment("Topology name cannot name a topology file.");
        error.raise();
    }
}

}  // namespace sass
