/*
 * Checks the three small value types of a switch state: the bit flags of a connection cell, the
 * usage, previous hop and source of a channel, and the closure count of a relay. Each is checked
 * through its setters, getters and stored value.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "sass/structures/ChannelIndex.h"
#include "sass/switchstate/ChannelState.h"
#include "sass/switchstate/ConnectionState.h"
#include "sass/switchstate/RelayState.h"

namespace sass {
namespace {

TEST(ConnectionStateTest, EachBitIsSetAndClearedAlone) {
    // Each row pairs a setter and a getter, reached through member pointers, with the bit they own
    // and with whether that bit alone makes isConnected true.
    const struct {
        void (ConnectionState::*set)(bool);
        bool (ConnectionState::*get)() const;
        uint8_t bit;
        bool connects;
    } bits[] = {
        {&ConnectionState::setDirectlyConnectable, &ConnectionState::directlyConnectable, 1, false},
        {&ConnectionState::setHopConnected, &ConnectionState::hopConnected, 2, true},
        {&ConnectionState::setEndpointsConnected, &ConnectionState::endpointsConnected, 4, true},
    };
    for (const auto& b : bits) {
        SCOPED_TRACE(static_cast<int>(b.bit));
        // Starting with the other two bits set shows that the setter touches only its own bit: for
        // bit 2 the value goes from 0x05 to 0x07 and back to 0x05.
        ConnectionState state(0x07 & ~b.bit);
        (state.*b.set)(true);
        EXPECT_EQ(state.value(), 0x07);
        EXPECT_TRUE((state.*b.get)());
        (state.*b.set)(false);
        EXPECT_EQ(state.value(), 0x07 & ~b.bit);
        EXPECT_FALSE((state.*b.get)());

        // On its own, bit 2 or bit 4 counts as connected, but bit 1 does not.
        ConnectionState alone;
        (alone.*b.set)(true);
        EXPECT_EQ(alone.value(), b.bit);
        EXPECT_EQ(alone.isConnected(), b.connects);
    }
}

TEST(ChannelStateTest, DefaultAndResetAreOrdinaryWithoutHopOrSource) {
    ChannelState state;
    EXPECT_EQ(state.usage(), kOrdinaryChannel);
    EXPECT_TRUE(state.previousHop().isNone());
    EXPECT_TRUE(state.sourceChannel().isNone());

    state.setUsage(kConfigurationChannel);
    state.setPreviousHop(ChannelIndex(3));
    state.setSourceChannel(ChannelIndex(4));
    EXPECT_NE(state, ChannelState());
    state.reset();
    EXPECT_EQ(state, ChannelState());
}

TEST(RelayStateTest, CountsClosuresWithoutWrapping) {
    RelayState relay;
    EXPECT_FALSE(relay.isClosed());
    relay.decrement();
    EXPECT_EQ(relay.value(), 0);
    relay.increment();
    EXPECT_TRUE(relay.isClosed());
    EXPECT_EQ(relay, RelayState(1));

    // The count saturates at both ends: decrementing 0 leaves 0 and incrementing 0xFF leaves 0xFF,
    // so one decrement then gives 0xFE.
    RelayState full(0xFF);
    full.increment();
    EXPECT_TRUE(full.isClosed());
    full.decrement();
    EXPECT_EQ(full.value(), 0xFE);
}

}  // namespace
}  // namespace sass
