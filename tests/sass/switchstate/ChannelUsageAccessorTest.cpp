/*
 * Checks the usage accessor, which writes a channel's usage into the reset switch state and
 * answers whether a channel is connected. Setting the source usage makes a channel its own source
 * channel, leaving that usage clears the field, and setting the usage a channel already has
 * touches no byte. Connectedness is read from the connection matrix that the channel state updater
 * fills, so one test connects a path through an updater sharing the same state.
 */
#include "sass/switchstate/ChannelUsageAccessor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "SwitchStateTestSupport.h"
#include "sass/switchstate/ChannelStateUpdater.h"

namespace sass {
namespace {

// reset is declared first because usage is built from pointers into its state.
struct Accessor {
    explicit Accessor(const Topology& topology)
        : reset(topology), usage(&reset.state().connectionStates, &reset.state().channelStates) {}
    ChannelState& channel(int index) { return reset.state().channelStates.at(index); }

    sstest::ResetSwitchState reset;
    ChannelUsageAccessor usage;
};

TEST(ChannelUsageAccessorTest, SourceChannelsNameThemselves) {
    const auto topology = sstest::makeTopology(2, {{0, 1}});
    // Each case applies its usages in order to channel 0. The last one becomes the stored usage,
    // and the channel is its own source only if that last usage is the source usage.
    const struct {
        std::vector<uint8_t> usages;
        int source;  // -1: none
    } cases[] = {
        {{kSourceChannel}, 0},
        {{kSourceChannel, kConfigurationChannel}, -1},
        {{kSourceChannel, kOrdinaryChannel}, -1},
        {{kConfigurationChannel}, -1},
        {{kConfigurationChannel, kSourceChannel}, 0},
        {{kConfigurationChannel, kOrdinaryChannel}, -1},
    };
    for (const auto& c : cases) {
        Accessor accessor(*topology);
        for (const uint8_t usage : c.usages) {
            accessor.usage.setUsage(usage, ChannelIndex(0));
        }
        EXPECT_EQ(accessor.channel(0).usage(), c.usages.back());
        EXPECT_EQ(accessor.channel(0).sourceChannel(),
                  c.source < 0 ? ChannelIndex::none() : ChannelIndex(c.source));
        // Usage changes set no previous hop, and channel 1 stays a default state.
        EXPECT_TRUE(accessor.channel(0).previousHop().isNone());
        EXPECT_EQ(accessor.channel(1), ChannelState());
    }
}

// An unchanged usage leaves the channel alone, even a source field that disagrees with it.
TEST(ChannelUsageAccessorTest, SameUsageChangesNothing) {
    const auto topology = sstest::makeTopology(2, {{0, 1}});
    Accessor accessor(*topology);
    accessor.usage.setUsage(kSourceChannel, ChannelIndex(1));
    // Writes a source field that disagrees with the usage directly on the state.
    accessor.channel(1).setSourceChannel(ChannelIndex(0));
    const std::vector<char> before = accessor.reset.bytes();
    accessor.usage.setUsage(kSourceChannel, ChannelIndex(1));
    // Channel 0 is untouched, yet setting the ordinary usage on it is expected to change no byte
    // either.
    accessor.usage.setUsage(kOrdinaryChannel, ChannelIndex(0));
    EXPECT_EQ(accessor.reset.bytes(), before);
}

TEST(ChannelUsageAccessorTest, ConnectedMeansAHopOrPathEnd) {
    const auto topology = sstest::makeTopology(4, {{0, 1}, {1, 2}, {2, 3}});
    Accessor accessor(*topology);
    ChannelStateUpdater updater(&accessor.reset.state().channelStates,
                                &accessor.reset.state().connectionStates,
                                &accessor.reset.state().storedPaths);
    for (int channel = 0; channel < 4; ++channel) {
        EXPECT_FALSE(accessor.usage.isConnected(ChannelIndex(channel))) << channel;
    }
    updater.applyConnect(sstest::path({0, 1, 2}));
    const bool connected[] = {true, true, true, false};
    for (int channel = 0; channel < 4; ++channel) {
        EXPECT_EQ(accessor.usage.isConnected(ChannelIndex(channel)), connected[channel]) << channel;
    }
    // Only the ends' bit 2 left: still connected.
    accessor.reset.state().connectionStates.at(0).at(1).setHopConnected(false);
    EXPECT_TRUE(accessor.usage.isConnected(ChannelIndex(0)));
}

}  // namespace
}  // namespace sass
