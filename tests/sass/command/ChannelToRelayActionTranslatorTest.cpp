/*
 * Checks that the translator turns channel actions into relay actions using three connection maps.
 * For every hop in a path, a connect opens the hop's lazy-open relays, closes its connection
 * relays and then closes its lazy-close relays; a disconnect opens only the connection relays.
 * Within each list the relays come out in ascending index, which the reversed lists in the fixture
 * make visible. Actions and hops are handled in the order given.
 */
#include "sass/command/ChannelToRelayActionTranslator.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace sass {
namespace {

// Builds a hop key; a route written as 3,0 finds the same relays as one written as 0,3.
DirectlyConnectableChannels pair(int a, int b) {
    return DirectlyConnectableChannels(ChannelIndex(a), ChannelIndex(b));
}

// Wraps the channels as a path. Each adjacent pair is a hop, so a single channel has no hop.
ChannelAction route(std::initializer_list<int> channels, int32_t action) {
    std::vector<ChannelIndex> path;
    for (const int channel : channels) {
        path.emplace_back(channel);
    }
    return ChannelAction(path, true, action);
}

// Channels 0, 1, 2 and a common channel 3; relay indices chosen so that each list's order shows.
class ChannelToRelayActionTranslatorTest : public testing::Test {
protected:
    // Hop (0,3) has an entry in all three maps, (1,3) in two and (2,3) only in the connection map;
    // (0,1) is in none.
    const ConnectionMap connections_{
        {pair(0, 3), {12, 10}}, {pair(1, 3), {20}}, {pair(2, 3), {30}}};
    const ConnectionMap lazyOpen_{{pair(0, 3), {41, 40}}};
    const ConnectionMap lazyClose_{{pair(0, 3), {51, 50}}, {pair(1, 3), {60}}};
    const ChannelToRelayActionTranslator translator_{connections_, lazyOpen_, lazyClose_};
};

using A = RelayAction;

struct TranslateCase {
    const char* name;
    std::vector<ChannelAction> actions;
    RelayActions relays;
};

class TranslateTableTest : public ChannelToRelayActionTranslatorTest,
                           public testing::WithParamInterface<TranslateCase> {};

TEST_P(TranslateTableTest, RoutesGiveRelayActions) {
    EXPECT_EQ(translator_.translate(GetParam().actions), GetParam().relays);
}

constexpr int32_t kConnect = ChannelAction::kConnect;
constexpr int32_t kDisconnect = ChannelAction::kDisconnect;

// For example, path 1,3,2 gives hop (1,3) as close 20 then lazy-close 60, followed by hop (3,2) as
// close 30. An action value that is neither connect nor disconnect adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Translate, TranslateTableTest,
    testing::Values(TranslateCase{"ConnectOpensLazyOpenThenClosesConnectionThenLazyClose",
                                  {route({0, 3}, kConnect)},
                                  {A::open(40), A::open(41), A::close(10), A::close(12),
                                   A::close(50), A::close(51)}},
                    TranslateCase{"TheHopKeyIgnoresDirection",
                                  {route({3, 0}, kConnect)},
                                  {A::open(40), A::open(41), A::close(10), A::close(12),
                                   A::close(50), A::close(51)}},
                    TranslateCase{"DisconnectOpensOnlyTheConnectionRelays",
                                  {route({0, 3}, kDisconnect)},
                                  {A::open(10), A::open(12)}},
                    TranslateCase{"EveryHopInPathOrder",
                                  {route({1, 3, 2}, kConnect)},
                                  {A::close(20), A::close(60), A::close(30)}},
                    TranslateCase{"ActionsInOrder",
                                  {route({2, 3}, kConnect), route({1, 3}, kDisconnect)},
                                  {A::close(30), A::open(20)}},
                    TranslateCase{"AHopInNoListAddsNothing", {route({0, 1}, kConnect)}, {}},
                    TranslateCase{"OneChannelHasNoHop", {route({2}, kConnect)}, {}},
                    TranslateCase{"UnknownActionsAddNothing", {route({2, 3}, 5)}, {}}),
    [](const testing::TestParamInfo<TranslateCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sass
