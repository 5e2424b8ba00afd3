#pragma once

#include <string>

#include "sass/switchstate/SwitchState.h"
#include "sass/topology/Topology.h"

namespace sass {

// Fills a freshly sized (all zero) switch-state buffer with the state of a reset.
class SwitchStateInitializer {
public:
    // initialize, then markDirectlyConnectable.
    static void run(const ConnectionMap& connectionList, const std::string& topologyName,
                    SwitchState& state);
    // R open relays, N default channel states, an N x N matrix of zero cells, the name. A
    // buffer whose counts are not 0 fails with errorBufferWrapperBufferIsFull; stored paths are
    // left alone.
    static void initialize(const std::string& topologyName, SwitchState& state);
    // Sets the directly-connectable bit on both cells of every connection-list pair.
    static void markDirectlyConnectable(const ConnectionMap& connectionList, SwitchState& state);
};

}  // namespace sass
