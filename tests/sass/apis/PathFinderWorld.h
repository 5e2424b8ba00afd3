/*
 * Test fixture for PathFinder tests. World owns a topology and a switch state reset for it, plus
 * an updater, a usage accessor and a finder that all refer to that one state. Tests name channels
 * by plain ints, which are turned into ChannelIndex on the way in and back into ints by numbers on
 * the way out.
 */
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "sass/apis/PathFinder.h"
#include "sass/switchstate/ChannelStateUpdater.h"
#include "sass/switchstate/ChannelUsageAccessor.h"
#include "sass/switchstate/SwitchStateTestSupport.h"

namespace pftest {

using sass::ChannelIndex;

inline std::vector<int> numbers(const std::vector<ChannelIndex>& channels) {
    std::vector<int> result;
    for (const ChannelIndex channel : channels) {
        result.push_back(channel.value());
    }
    return result;
}

// A topology, a switch state reset for it, and the objects that change and question that state.
struct World {
    // Initialiser order matters. reset is built from *topology, and updater, usage and finder take
    // references or pointers into reset's state, so each must stay declared after what it uses.
    // Configuration channels are marked only once everything exists.
    explicit World(std::unique_ptr<sass::Topology> topologyIn,
                   const std::vector<int>& configurationChannels = {})
        : topology(std::move(topologyIn)),
          reset(*topology),
          updater(&state().channelStates, &state().connectionStates, &state().storedPaths),
          usage(&state().connectionStates, &state().channelStates),
          finder(state(), *topology) {
        for (const int channel : configurationChannels) {
            setUsage(channel, sass::kConfigurationChannel);
        }
    }

    sass::SwitchState& state() { return reset.state(); }
    // The accessor takes the value first and the channel second.
    void setUsage(int channel, uint8_t value) { usage.setUsage(value, ChannelIndex(channel)); }
    void connect(std::initializer_list<int> channels) {
        updater.applyConnect(sstest::path(channels));
    }
    std::pair<int32_t, std::vector<int>> findPath(int first, int second) const {
        const sass::PathSearchResult result =
            finder.findPath(ChannelIndex(first), ChannelIndex(second));
        return {result.status, numbers(result.path)};
    }

    std::unique_ptr<sass::Topology> topology;
    sstest::ResetSwitchState reset;
    sass::ChannelStateUpdater updater;
    sass::ChannelUsageAccessor usage;
    sass::PathFinder finder;
};

}  // namespace pftest
