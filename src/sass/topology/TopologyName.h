#pragma once

#include <string>

namespace sass {

// Refuses, with seas_constants::ERR_INVALID_TOPOLOGY, a topology name that could steer a file
// path away from its model's folder: empty, holding a NUL, "..", or a "/" after the first.
// Every name passes here before it becomes part of a path.
void requireSafeTopologyName(const std::string& topologyName);

}  // namespace sass
