/*
 * Brings an empty switch-state buffer to its reset state in two passes. initialize appends a
 * default entry to every relay and channel slot up to each block's capacity, an all-zero
 * connection row for every channel, and the topology name. markDirectlyConnectable then flags the
 * cells of the connection list's pairs. run calls the two in that order, since the flags can only
 * be set once the rows exist.
 */
#include "sass/switchstate/SwitchStateInitializer.h"

#include <vector>

namespace sass {

void SwitchStateInitializer::run(const ConnectionMap& connectionList,
                                 const std::string& topologyName, SwitchState& state) {
    initialize(topologyName, state);
    markDirectlyConnectable(connectionList, state);
}

void SwitchStateInitializer::initialize(const std::string& topologyName, SwitchState& state) {
    // Fills to the block's capacity rather than to a count taken from the topology, so the
    // buffer's sizing decides R.
    for (size_t relay = 0; relay < state.relayStates.capacity(); ++relay) {
        state.relayStates.pushBack(RelayState());
    }
    const size_t channelCount = state.channelStates.capacity();
    for (size_t channel = 0; channel < channelCount; ++channel) {
        state.channelStates.pushBack(ChannelState());
    }
    // One row of zero cells, built beside the buffer and copied into every row slot.
    std::vector<unsigned char> rowBlock(ConnectionStates::rowStride(channelCount), 0);
    // The row view writes into rowBlock, which rowStride sizes for N cells; pushing N default
    // cells leaves a full row ready to copy.
    ConnectionStateRow row(rowBlock.data(), channelCount);
    for (size_t cell = 0; cell < channelCount; ++cell) {
        row.pushBack(ConnectionState());
    }
    for (size_t channel = 0; channel < channelCount; ++channel) {
        // Each push copies the same row, which gives N rows of N cells.
        state.connectionStates.pushBack(row);
    }
    state.name.set(topologyName.c_str());
}

void SwitchStateInitializer::markDirectlyConnectable(const ConnectionMap& connectionList,
                                                     SwitchState& state) {
    for (const auto& entry : connectionList) {
        const DirectlyConnectableChannels& pair = entry.first;
        // Both cells are set so that the matrix stays symmetric: for the pair {2, 5}, cells [2][5]
        // and [5][2] get the bit.
        state.connectionStates.at(pair.lower).at(pair.upper).setDirectlyConnectable(true);
        state.connectionStates.at(pair.upper).at(pair.lower).setDirectlyConnectable(true);
    }
}

}  // namespace sass
