#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sass/command/CommandAssemblerInterface.h"
#include "sass/command/RelayCommandStep.h"
#include "sass/topology/Topology.h"

namespace kztest {

// Words that show each step: a relay-states step 0x100 * relay + operation (0 open, 1 close),
// apply 0xA, boundary 0xB, wait 0xC0000 + microseconds.
class ReadableAssembler : public sass::CommandAssemblerInterface {
public:
    std::vector<uint32_t> assemble(const sass::RelayCommandSteps& steps) const override {
        std::vector<uint32_t> words;
        for (const sass::RelayCommandStep& step : steps) {
            switch (step.type) {
                case sass::RelayCommandStep::kRelayStates: {
                    const auto& first = *step.relayOperations.begin();
                    words.push_back(static_cast<uint32_t>(0x100 * first.first + first.second));
                    break;
                }
                case sass::RelayCommandStep::kApply:
                    words.push_back(kApplyWord);
                    break;
                case sass::RelayCommandStep::kBoundary:
                    words.push_back(0xB);
                    break;
                default:
                    words.push_back(0xC0000 + step.value);
            }
        }
        return words;
    }

    static constexpr uint32_t kApplyWord = 0xA;
    static uint32_t close(uint32_t relay) { return 0x100 * relay + 1; }
    static uint32_t open(uint32_t relay) { return 0x100 * relay; }
};

// Channel pairs by name.
using ChannelPairs = std::vector<std::pair<std::string, std::string>>;

// Channels of the lab topology, in index order.
inline const std::vector<std::string>& labChannels() {
    static const std::vector<std::string> names{"a",   "b",  "x",  "y", "c",
                                                "com", "m0", "m1", "d", "Mixed"};
    return names;
}

// Relay indices of the lab topology.
namespace lab {
inline constexpr uint64_t kAX = 0, kXB = 1, kAY = 2, kYB = 3, kAC = 4, kACLazyOpen = 5,
                          kACLazyClose = 6, kCB = 7, kM0 = 8, kM1 = 9, kDX = 10, kWiring = 11;
inline constexpr size_t kRelayCount = 12;
}  // namespace lab

// A small topology written in code. a and b meet over x or y once those are configuration
// channels (the pair of x and b comes first in key order, so x is the route); a and c are
// directly connectable with a lazy-open and a lazy-close relay; c and b too; com is the common
// of the multiplexer {m0, m1}; d reaches b only over x. Relay kWiring is closed in the initial
// state; initiallyConnected adds the initially connected pairs.
inline std::unique_ptr<sass::Topology> makeLabTopology(
    const ChannelPairs& initiallyConnected = {}) {
    auto topology = std::make_unique<sass::Topology>(labChannels());
    const auto channel = [&](const char* name) {
        return sass::ChannelIndex(topology->channelNames.indexOf(name));
    };
    const auto key = [&](const char* first, const char* second) {
        return sass::DirectlyConnectableChannels(channel(first), channel(second));
    };
    using namespace lab;
    topology->connectionList = {
        {key("a", "x"), {kAX}},    {key("x", "b"), {kXB}},    {key("a", "y"), {kAY}},
        {key("y", "b"), {kYB}},    {key("a", "c"), {kAC}},    {key("c", "b"), {kCB}},
        {key("m0", "com"), {kM0}}, {key("m1", "com"), {kM1}}, {key("d", "x"), {kDX}}};
    topology->lazyOpenConnections = {{key("a", "c"), {kACLazyOpen}}};
    topology->lazyCloseConnections = {{key("a", "c"), {kACLazyClose}}};
    topology->muxList = {{channel("com"), {channel("m0"), channel("m1")}}};
    topology->initialCloseRelays = {kWiring};
    for (const auto& pair : initiallyConnected) {
        topology->initiallyConnectedChannels[key(pair.first.c_str(), pair.second.c_str())] = {};
    }
    return topology;
}

}  // namespace kztest
