#pragma once

#include <cstddef>
#include <string>

#include "sass/switchstate/SwitchState.h"

namespace sass {

// The layout a session computed when it mapped a switch-state buffer: the topology named in the
// buffer, the buffer size and the relay, channel and connection-list counts of that topology.
struct MappedLayout {
    std::string topologyName;
    size_t size = 0;
    size_t relayCount = 0;
    size_t channelCount = 0;
    size_t connectionCount = 0;
};

// Whether the buffer seen through the state still holds the layout: the same topology name, the
// element counts of a reset buffer (R relays, N channels, N rows of N cells, at most K stored
// paths), and only channel indices below N (or none) in the channel states and stored paths.
// The buffer is shared with other processes and with resets, so nothing read from it is trusted.
// Call under the switch-state lock; reads only.
bool holdsLayout(const SwitchState& state, const MappedLayout& layout);

}  // namespace sass
