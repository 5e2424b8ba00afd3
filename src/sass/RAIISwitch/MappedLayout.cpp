#include "sass/RAIISwitch/MappedLayout.h"

#include <cstdint>
#include <cstring>

#include "sass/switchstate/SwitchStateLayout.h"

namespace sass {
namespace {

bool holdsName(const SwitchState& state, const std::string& topologyName) {
    // With its NUL; never more than the name block, since the name is shorter than it.
    return topologyName.size() < kTopologyNameCapacity &&
           std::memcmp(state.name.c_str(), topologyName.c_str(), topologyName.size() + 1) == 0;
}

// The same test without a branch: none (0xFFFF) wraps to 0, and any index below the count stays
// at most the count. Channel indices are 16 bits, so the count is at most 0xFFFF.
unsigned outsideChannels(ChannelIndex channel, size_t channelCount) {
    return static_cast<uint16_t>(channel.value() + 1U) > channelCount ? 1U : 0U;
}

// The loops below run under every lock of a session; they walk the views' element pointers
// instead of the range-checked accessors, within counts already compared with the capacities,
// and gather their verdict without branching, as a buffer that holds its layout is the rule.
bool holdsChannelStates(const SwitchState& state, size_t channelCount) {
    if (state.channelStates.size() != channelCount) {
        return false;
    }
    const ChannelState* channelState = state.channelStates.begin();
    unsigned outside = 0;
    for (size_t channel = 0; channel < channelCount; ++channel, ++channelState) {
        outside |= outsideChannels(channelState->previousHop(), channelCount) |
                   outsideChannels(channelState->sourceChannel(), channelCount);
    }
    return outside == 0;
}

bool holdsConnectionStates(const SwitchState& state, size_t channelCount) {
    if (state.connectionStates.size() != channelCount) {
        return false;
    }
    // The row counts straight from the block: row slots of a count and N cells follow each other.
    const auto* count =
        reinterpret_cast<const unsigned char*>(state.connectionStates.at(0).begin()) - kCountSize;
    const size_t stride = ConnectionStates::rowStride(channelCount);
    size_t mismatched = 0;
    for (size_t index = 0; index < channelCount; ++index, count += stride) {
        mismatched |= loadCount(count) ^ channelCount;
    }
    return mismatched == 0;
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
