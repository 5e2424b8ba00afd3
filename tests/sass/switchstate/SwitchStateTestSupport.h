/*
 * Test helpers that build a Topology in code and a switch state reset for it. ch and path turn
 * plain ints into channel indices, and makeTopology fills channel names, connection pairs and
 * multiplexers. ResetSwitchState owns a zero buffer of the computed size, builds a SwitchState
 * over it and runs the initializer once in its constructor. It then offers the state, its raw
 * bytes and readable views of cells and stored paths.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sass/structures/ChannelIndex.h"
#include "sass/switchstate/SwitchState.h"
#include "sass/switchstate/SwitchStateInitializer.h"
#include "sass/switchstate/SwitchStateLayout.h"
#include "sass/topology/Topology.h"

namespace sstest {

using sass::ChannelIndex;

inline ChannelIndex ch(int channel) {
    return ChannelIndex(channel);
}

// Keeps the order of the list, so path({1, 0}) runs from channel 1 to channel 0.
inline std::vector<ChannelIndex> path(std::initializer_list<int> channels) {
    std::vector<ChannelIndex> result;
    for (const int channel : channels) {
        result.emplace_back(channel);
    }
    return result;
}

// A topology built in code: channels "ch0".."ch<n-1>", connection-list pairs without relays and
// multiplexers {common, members}.
inline std::unique_ptr<sass::Topology> makeTopology(
    size_t channelCount, const std::vector<std::pair<int, int>>& pairs,
    const std::vector<std::pair<int, std::vector<int>>>& muxes = {}) {
    std::vector<std::string> names;
    for (size_t channel = 0; channel < channelCount; ++channel) {
        names.push_back("ch" + std::to_string(channel));
    }
    auto topology = std::make_unique<sass::Topology>(names);
    for (const auto& pair : pairs) {
        // The size of the connection list is what ResetSwitchState later passes as K.
        topology->connectionList[{ch(pair.first), ch(pair.second)}] = {};
    }
    for (const auto& mux : muxes) {
        auto& members = topology->muxList[ch(mux.first)];
        for (const int member : mux.second) {
            members.insert(ch(member));
        }
    }
    return topology;
}

// A zero-filled buffer sized for R relays and the topology's N and K, with a switch state over
// it, reset for the topology.
class ResetSwitchState {
public:
    // The counts are declared, and so initialized, before buffer_, and buffer_ before state_,
    // because each later member is built from the earlier ones.
    explicit ResetSwitchState(const sass::Topology& topology, size_t relayCount = 3,
                              const std::string& name = "test/Topology")
        : relayCount_(relayCount),
          channelCount_(topology.channelNames.size()),
          connectionCount_(topology.connectionList.size()),
          buffer_(sass::computeSwitchStateSize(relayCount_, channelCount_, connectionCount_), 0),
          state_(buffer_.data(), buffer_.size(), relayCount_, channelCount_, connectionCount_) {
        // The initializer writes the name, open relays, default channels and the matrix for the
        // connection list into the fresh buffer.
        sass::SwitchStateInitializer::run(topology.connectionList, name, state_);
    }

    sass::SwitchState& state() { return state_; }
    const std::vector<char>& bytes() const { return buffer_; }
    // Everything but the path slots, whose bytes beyond the stored paths are left-overs.
    std::vector<char> bytesBeforePathSlots() const {
        // The end includes the path block's count but stops before the first slot.
        const size_t end = sass::storedPathsOffset(relayCount_, channelCount_) + sass::kCountSize;
        return std::vector<char>(buffer_.begin(), buffer_.begin() + end);
    }
    // first picks the row and second the cell within it.
    uint8_t cell(int first, int second) const {
        return state_.connectionStates.at(ch(first)).at(ch(second)).value();
    }
    // Converts each stored path back to plain channel numbers, in stored order.
    std::vector<std::vector<int>> storedPaths() const {
        std::vector<std::vector<int>> result;
        for (const sass::StoredPath& stored : state_.storedPaths) {
            std::vector<int> channels;
            for (const auto& channel : stored) {
                channels.push_back(ChannelIndex(channel).value());
            }
            result.push_back(channels);
        }
        return result;
    }

private:
    size_t relayCount_;
    size_t channelCount_;
    size_t connectionCount_;
    std::vector<char> buffer_;
    sass::SwitchState state_;
};

}  // namespace sstest
