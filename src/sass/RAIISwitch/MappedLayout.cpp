#include "sass/RAIISwitch/MappedLayout.h"

#include <cstring>

#include "sass/switchstate/SwitchStateLayout.h"

namespace sass {
namespace {

bool isChannelOrNone(ChannelIndex channel, size_t channelCount) {
    return channel.isNone() || channel.value() < channelCount;
}

bool holdsName(const SwitchState& state, const std::string& topologyName) {
    // With its NUL; never more than the name block, since the name is shorter than it.
    return topologyName.size() < kTopologyNameCapacity &&
           std::memcmp(state.name.c_str(), topologyName.c_str(), topologyName.size() + 1) == 0;
}

// The loops below run under every lock of a session; they walk the views' element pointers
// instead of the range-checked accessors, within counts already compared with the capacities.
bool holdsChannelStates(const SwitchState& state, size_t channelCount) {
    if (state.channelStates.size() != channelCount) {
        return false;
    }
    const ChannelState* channelState = state.channelStates.begin();
    for (size_t channel = 0; channel < channelCount; ++channel, ++channelState) {
        if (!isChannelOrNone(channelState->previousHop(), channelCount) ||
            !isChannelOrNone(channelState->sourceChannel(), channelCount)) {
            return false;
        }
    }
    return true;
}

bool holdsConnectionStates(const SwitchState& state, size_t channelCount) {
    if (state.connectionStates.size() != channelCount) {
        return false;
    }
    const ConnectionStateRow* row = state.connectionStates.begin();
    for (size_t index = 0; index < channelCount; ++index, ++row) {
        if (row->size() != channelCount) {
            return false;
        }
    }
    return true;
}

bool holdsStoredPaths(const SwitchState& state, size_t channelCount, size_t connectionCount) {
    const size_t pathCount = state.storedPaths.size();
    if (pathCount > connectionCount) {
        return false;
    }
    for (size_t row = 0; row < pathCount; ++row) {
        const StoredPath& path = state.storedPaths.at(row);
        const size_t length = path.size();
        if (length > channelCount) {
            return false;
        }
        for (size_t position = 0; position < length; ++position) {
            const ChannelIndex channel = path.at(position);
            if (channel.isNone() || channel.value() >= channelCount) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool holdsLayout(const SwitchState& state, const MappedLayout& layout) {
    return holdsName(state, layout.topologyName) && state.relayStates.size() == layout.relayCount &&
           holdsChannelStates(state, layout.channelCount) &&
           holdsConnectionStates(state, layout.channelCount) &&
           holdsStoredPaths(state, layout.channelCount, layout.connectionCount);
}

}  // namespace sass
