/*
 * Runs SwitchStateInitializer over zero-filled buffers and checks what it writes: the name, open
 * relays, default channels, the symmetric connection matrix of the topology's pairs and an empty
 * path list. It also checks two refusals: a second run over an already filled buffer, and a name
 * too long for its field.
 */
#include "sass/switchstate/SwitchStateInitializer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SwitchStateTestSupport.h"
#include "sass/switchstate/SwitchStateErrors.h"
#include "sass/switchstate/SwitchStateLayout.h"
#include "support/RaisedError.h"

namespace sass {
namespace {

// Holds a zero buffer of exactly the computed size and a SwitchState view over it. bytes is
// declared before state, so the buffer exists by the time the view's constructor takes its
// pointer.
struct FreshBuffer {
    FreshBuffer(size_t relays, const Topology& topology)
        : bytes(computeSwitchStateSize(relays, topology.channelNames.size(),
                                       topology.connectionList.size()),
                0),
          state(bytes.data(), bytes.size(), relays, topology.channelNames.size(),
                topology.connectionList.size()) {}
    std::vector<char> bytes;
    SwitchState state;
};

TEST(SwitchStateInitializerTest, ResetStateOfThreeChannels) {
    const auto topology = sstest::makeTopology(3, {{1, 0}, {1, 2}});
    FreshBuffer fresh(4, *topology);
    SwitchStateInitializer::run(topology->connectionList, "6620/2-Wire 4x64 Matrix", fresh.state);

    EXPECT_STREQ(fresh.state.name.c_str(), "6620/2-Wire 4x64 Matrix");
    ASSERT_EQ(fresh.state.relayStates.size(), 4u);
    for (const RelayState& relay : fresh.state.relayStates) {
        EXPECT_FALSE(relay.isClosed());
    }
    ASSERT_EQ(fresh.state.channelStates.size(), 3u);
    for (const ChannelState& channel : fresh.state.channelStates) {
        EXPECT_EQ(channel, ChannelState());
    }
    // Each pair sets bit 1 in both of its cells, (1,0) and (0,1) for the first pair and (1,2) and
    // (2,1) for the second, while the diagonal and unrelated cells stay 0.
    const uint8_t expected[3][3] = {{0, 1, 0}, {1, 0, 1}, {0, 1, 0}};
    ASSERT_EQ(fresh.state.connectionStates.size(), 3u);
    for (int row = 0; row < 3; ++row) {
        ASSERT_EQ(fresh.state.connectionStates.at(row).size(), 3u);
        for (int column = 0; column < 3; ++column) {
            EXPECT_EQ(fresh.state.connectionStates.at(row).at(column).value(),
                      expected[row][column])
                << row << "," << column;
        }
    }
    // No connect has been applied yet, so the path count is still zero.
    EXPECT_EQ(fresh.state.storedPaths.size(), 0u);
}

TEST(SwitchStateInitializerTest, RefusesBuffersThatAreNotFresh) {
    const auto topology = sstest::makeTopology(2, {{0, 1}});
    FreshBuffer fresh(1, *topology);
    // The first run fills the state, so the second run over the same buffer is refused as full.
    SwitchStateInitializer::run(topology->connectionList, "m/t", fresh.state);
    const kztest::RaisedError error = kztest::raisedBy(
        [&] { SwitchStateInitializer::run(topology->connectionList, "m/t", fresh.state); });
    EXPECT_EQ(error.code, errorBufferWrapperBufferIsFull);
    EXPECT_EQ(error.orderedData, "[" + kztest::commentEntry("Array is full.") + "]");
}

TEST(SwitchStateInitializerTest, NamesUpTo31Characters) {
    const auto topology = sstest::makeTopology(2, {{0, 1}});
    const struct {
        size_t length;
        bool fits;
    } cases[] = {{31, true}, {32, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        FreshBuffer fresh(1, *topology);
        const std::string name(c.length, 'n');
        if (c.fits) {
            SwitchStateInitializer::run(topology->connectionList, name, fresh.state);
            EXPECT_EQ(fresh.state.name.c_str(), name);
        } else {
            const kztest::RaisedError error = kztest::raisedBy(
                [&] { SwitchStateInitializer::run(topology->connectionList, name, fresh.state); });
            EXPECT_EQ(error.code, errorStringArrayWrapperInvalidInput);
            EXPECT_EQ(error.orderedData,
                      "[" + kztest::commentEntry("Input string is larger than capacity.") + "]");
        }
    }
}

}  // namespace
}  // namespace sass
