/*
 * Tests PathFinder on small topologies built in code. The tests cover the order in which
 * getConnectability applies its checks, the statuses and routes that findPath returns, the tie
 * rules of the shortest-path search, the 255-hop limit, multiplexer commons as ends and as inner
 * hops, and checkExplicitPath hop by hop. Each case builds a pftest::World, marks configuration
 * channels, may connect paths through the updater, and then asks the finder. Parameterised suites
 * carry a name field and an operator<< so that gtest shows readable case names.
 */
#include "sass/apis/PathFinder.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include "PathFinderWorld.h"
#include "sass/apis/PathStatus.h"

namespace sass {
namespace {

using pftest::World;
using Route = std::vector<int>;
using Found = std::pair<int32_t, Route>;

// a 0, b 1, c 2, x 3 (configuration), multiplexer common 4 with members 5 and 6.
std::unique_ptr<Topology> smallMux() {
    // Pairs list the directly connectable channels; the last argument makes 4 the common of
    // members 5 and 6.
    return sstest::makeTopology(7, {{0, 1}, {0, 3}, {1, 3}, {0, 2}, {1, 2}, {4, 5}, {4, 6}},
                                {{4, {5, 6}}});
}

// One row of the getConnectability table: setup prepares the world, then the pair first, second
// must yield status.
struct ConnectabilityCase {
    const char* name;
    std::function<void(World&)> setup;
    int first, second;
    int32_t status;
};

std::ostream& operator<<(std::ostream& out, const ConnectabilityCase& c) {
    return out << c.name;
}

// Channels 0 and 1 get different source channels, 0 and 2, so joining them would be a source
// conflict.
void differentSources(World& world) {
    world.state().channelStates.at(0).setSourceChannel(ChannelIndex(0));
    world.state().channelStates.at(1).setSourceChannel(ChannelIndex(2));
}

class ConnectabilityTest : public testing::TestWithParam<ConnectabilityCase> {};

// Channel 3 is a configuration channel in every case. Several setups create two conditions at
// once, and the expected status shows which check runs first.
TEST_P(ConnectabilityTest, ChecksInOrder) {
    const ConnectabilityCase& c = GetParam();
    World world(smallMux(), {3});
    c.setup(world);
    EXPECT_EQ(world.finder.getConnectability(ChannelIndex(c.first), ChannelIndex(c.second)),
              c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, ConnectabilityTest,
    testing::Values(
        ConnectabilityCase{"FirstIsConfigurationBeforeSourceConflict",
                           [](World& w) {
                               // The channel is both a configuration channel and in a source
                               // conflict. The configuration status wins, so that check comes
                               // earlier.
                               differentSources(w);
                               w.setUsage(0, kConfigurationChannel);
                           },
                           0, 1, kPathChannelNotAvailable},
        ConnectabilityCase{"SecondIsConfiguration", [](World&) {}, 0, 3, kPathChannelNotAvailable},
        ConnectabilityCase{"SourceConflictBeforeExistingConnection",
                           [](World& w) {
                               // The pair is both connected and in source conflict, and the
                               // conflict is reported instead of kPathExists.
                               w.connect({0, 1});
                               differentSources(w);
                           },
                           0, 1, kPathSourceConflict},
        ConnectabilityCase{"OneSourceIsNoConflict", [](World& w) { w.setUsage(0, kSourceChannel); },
                           0, 1, kPathFree},
        ConnectabilityCase{"SameSourceIsNoConflict",
                           [](World& w) {
                               // A single source shared by an already connected pair is no
                               // conflict.
                               w.setUsage(0, kSourceChannel);
                               w.connect({0, 1});
                           },
                           1, 0, kPathExists},
        ConnectabilityCase{"SourcesOfTwoGroupsConflict",
                           [](World& w) {
                               // 0 and 2 are unconnected sources, so joining them would put two
                               // sources in one group.
                               w.setUsage(0, kSourceChannel);
                               w.setUsage(2, kSourceChannel);
                           },
                           2, 0, kPathSourceConflict},
        ConnectabilityCase{"HopOfAPath",
                           [](World& w) {
                               w.connect({0, 1});
                           },
                           1, 0, kPathExists},
        ConnectabilityCase{"EndsOfAPath",
                           [](World& w) {
                               // Only the ends 0 and 1 of the stored path 0-3-1 count as
                               // connected, and they are asked in reverse.
                               w.connect({0, 3, 1});
                           },
                           1, 0, kPathExists},
        ConnectabilityCase{"ExistingConnectionBeforeMultiplexerConflict",
                           [](World& w) {
                               // The pair that already holds the common gives kPathExists, not a
                               // resource status.
                               w.connect({4, 5});
                           },
                           5, 4, kPathExists},
        ConnectabilityCase{"CommonAlreadyServesAMember",
                           [](World& w) {
                               // Common 4 already serves member 5, so member 6 is refused. The
                               // next case shows this holds whichever side asks.
                               w.connect({4, 5});
                           },
                           4, 6, kPathResourceInUse},
        ConnectabilityCase{"MemberAskingForABusyCommon",
                           [](World& w) {
                               w.connect({5, 4});
                           },
                           6, 4, kPathResourceInUse},
        ConnectabilityCase{"CommonWithoutConnection", [](World&) {}, 6, 4, kPathFree},
        ConnectabilityCase{"OrdinaryPair", [](World&) {}, 0, 2, kPathFree}),
    [](const testing::TestParamInfo<ConnectabilityCase>& info) {
        return std::string(info.param.name);
    });

TEST(PathFinderTest, DirectlyConnectablePairNeedsNoSearch) {
    // The route 0-3-1 over the free configuration channel 3 is never looked at.
    World world(smallMux(), {3});
    // A direct pair comes back in the order asked, first channel first.
    EXPECT_EQ(world.findPath(0, 1), Found(kPathAvailable, Route({0, 1})));
    EXPECT_EQ(world.findPath(1, 0), Found(kPathAvailable, Route({1, 0})));
    EXPECT_EQ(world.findPath(4, 6), Found(kPathAvailable, Route({4, 6})));
}

TEST(PathFinderTest, ExistingConnectionGivesTheStoredPathInItsOrientation) {
    World world(smallMux(), {3});
    world.connect({0, 3, 1});
    // The stored path keeps its connected order 0-3-1 even when asked 1 then 0.
    EXPECT_EQ(world.findPath(1, 0), Found(kPathExists, Route({0, 3, 1})));
    world.connect({4, 5});
    EXPECT_EQ(world.findPath(5, 4), Found(kPathExists, Route({4, 5})));
    // Refusals carry no path.
    EXPECT_EQ(world.findPath(6, 4), Found(kPathResourceInUse, Route()));
    EXPECT_EQ(world.findPath(0, 3), Found(kPathChannelNotAvailable, Route()));
    // A channel paired with itself is unsupported.
    EXPECT_EQ(world.findPath(2, 2), Found(kPathUnsupported, Route()));
}

// Rows 0 to 2, columns 3 to 5, a crosspoint for every row and column.
std::unique_ptr<Topology> matrix3x3() {
    // Each of rows 0..2 pairs with each of columns 3..5, nine pairs, with no multiplexers.
    std::vector<std::pair<int, int>> pairs;
    for (int row = 0; row < 3; ++row) {
        for (int column = 3; column < 6; ++column) {
            pairs.emplace_back(row, column);
        }
    }
    return sstest::makeTopology(6, pairs);
}

TEST(PathFinderTest, MatrixRowsMeetOverFreeConfigurationColumns) {
    // Columns 4 and 5 are configuration channels; column 3 stays ordinary.
    World world(matrix3x3(), {4, 5});
    // Both columns give two-hop routes. Pair 1-4 precedes 1-5, so 4 is reached first and wins, as
    // in the tie rules below.
    EXPECT_EQ(world.findPath(0, 1), Found(kPathAvailable, Route({0, 4, 1})));
    world.connect({0, 4, 1});
    // Column 4 is an inner channel now: only column 5 is left, then nothing.
    EXPECT_EQ(world.findPath(1, 2), Found(kPathAvailable, Route({1, 5, 2})));
    world.connect({1, 5, 2});
    // Both configuration columns now carry hops, so no route is left.
    EXPECT_EQ(world.findPath(0, 2), Found(kPathUnsupported, Route()));
    // An unsuccessful search also yields an empty route from findShortestPath.
    EXPECT_TRUE(world.finder.findShortestPath(ChannelIndex(0), ChannelIndex(2)).empty());
    // Column 3 is no configuration channel; a row and a column meet directly.
    EXPECT_EQ(world.findPath(2, 3), Found(kPathAvailable, Route({2, 3})));
}

TEST(PathFinderTest, NoSearchWhenAnEndHasNoUsableEdge) {
    // 0-2 is usable, but 1 meets only the ordinary channel 3.
    World world(sstest::makeTopology(4, {{0, 2}, {1, 3}, {2, 3}}), {2});
    // The only neighbour of 1 is the ordinary channel 3, so 1 has no usable edge and no route is
    // produced.
    EXPECT_TRUE(world.finder.findShortestPath(ChannelIndex(0), ChannelIndex(1)).empty());
    EXPECT_EQ(world.findPath(0, 1), Found(kPathUnsupported, Route()));
}

// Channel count, pairs and configuration channels of a topology, and the one route expected
// between first and second.
struct TieCase {
    const char* name;
    size_t channels;
    std::vector<std::pair<int, int>> pairs;
    std::vector<int> configuration;
    int first, second;
    Route route;
};

std::ostream& operator<<(std::ostream& out, const TieCase& c) {
    return out << c.name;
}

class TieRuleTest : public testing::TestWithParam<TieCase> {};

// Every case offers equally short routes, and the expectation fixes which one the search returns.
TEST_P(TieRuleTest, TheRouteReachedFirstWins) {
    const TieCase& c = GetParam();
    World world(sstest::makeTopology(c.channels, c.pairs), c.configuration);
    EXPECT_EQ(world.findPath(c.first, c.second), Found(kPathAvailable, c.route));
}

INSTANTIATE_TEST_SUITE_P(
    EqualRoutes, TieRuleTest,
    testing::Values(
        // a 0, b 1, x 2, y 3: the pair x-b precedes y-b, so x leaves the heap first and claims
        // a; y's equally short offer does not replace it.
        TieCase{"FirstNeighbourOfTheSecondChannel",
                4,
                {{0, 2}, {0, 3}, {1, 2}, {1, 3}},
                {2, 3},
                0,
                1,
                {0, 2, 1}},
        TieCase{"SearchStartsAtTheSecondChannel",
                4,
                {{0, 2}, {0, 3}, {1, 2}, {1, 3}},
                {2, 3},
                1,
                0,
                {1, 2, 0}},
        // b 1 has six configuration neighbours 2..7 at distance 1; a 0 meets 3 and 7. After 2
        // leaves the heap, the last element 7 moves to the root and stays there (its children
        // are not strictly smaller), so 7 leaves before 3 and claims a. First-in first-out
        // would give 0-3-1.
        TieCase{"FourAryHeapReordersEqualDistances",
                8,
                {{0, 3}, {0, 7}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}},
                {2, 3, 4, 5, 6, 7},
                0,
                1,
                {0, 7, 1}},
        // The fewest hops win over the earlier neighbour: 2 leads on to a only through 4.
        TieCase{"FewerHopsBeforeAdjacencyOrder",
                6,
                {{0, 3}, {0, 4}, {1, 2}, {1, 3}, {2, 4}},
                {2, 3, 4},
                0,
                1,
                {0, 3, 1}}),
    [](const testing::TestParamInfo<TieCase>& info) { return std::string(info.param.name); });

// a 0 and b 1 joined by a chain of hops - 1 configuration channels 2, 3, ...
std::unique_ptr<Topology> chain(int hops) {
    // For hops = 4 the pairs are 0-2, 2-3, 3-4 and 4-1 over five channels, so the route 0-2-3-4-1
    // has four hops and hops + 1 channels.
    std::vector<std::pair<int, int>> pairs{{0, 2}};
    for (int channel = 2; channel < hops; ++channel) {
        pairs.emplace_back(channel, channel + 1);
    }
    pairs.emplace_back(hops, 1);
    return sstest::makeTopology(static_cast<size_t>(hops) + 1, pairs);
}

// With 254 hops the route holds 255 channels and ends at 1. With 255 hops the pair is reported
// unsupported.
TEST(PathFinderTest, HopCountsStopAt255) {
    for (const int hops : {254, 255}) {
        SCOPED_TRACE(hops);
        std::vector<int> configuration;
        // Every inner channel 2..hops must be a configuration channel for the chain to be usable
        // at all.
        for (int channel = 2; channel <= hops; ++channel) {
            configuration.push_back(channel);
        }
        World world(chain(hops), configuration);
        const Found found = world.findPath(0, 1);
        if (hops == 254) {
            EXPECT_EQ(found.first, kPathAvailable);
            EXPECT_EQ(found.second.size(), 255u);
            EXPECT_EQ(found.second.back(), 1);
        } else {
            EXPECT_EQ(found, Found(kPathUnsupported, Route()));
        }
    }
}

TEST(PathFinderTest, RouteThroughAMultiplexerCommonIsDropped) {
    // Common 0 with members 1 and 2; configuration channels 3 and 4 give the longer route
    // 1-3-4-2, which is never tried once the shortest route 1-0-2 is dropped.
    const std::vector<std::pair<int, int>> pairs{{0, 1}, {0, 2}, {1, 3}, {3, 4}, {2, 4}};
    // Each case changes one condition. Without the multiplexer the short route through 0 is used.
    // With 0 not a configuration channel, the long route 1-3-4-2 is found instead.
    const struct {
        const char* what;
        bool multiplexer;
        bool commonIsConfiguration;
        Found found;
    } cases[] = {
        {"through the common", true, true, {kPathUnsupported, {}}},
        {"not a multiplexer", false, true, {kPathAvailable, {1, 0, 2}}},
        {"common not usable", true, false, {kPathAvailable, {1, 3, 4, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World world(sstest::makeTopology(
                        5, pairs,
                        c.multiplexer ? std::vector<std::pair<int, std::vector<int>>>{{0, {1, 2}}}
                                      : std::vector<std::pair<int, std::vector<int>>>{}),
                    c.commonIsConfiguration ? std::vector<int>{0, 3, 4} : std::vector<int>{3, 4});
        EXPECT_EQ(world.findPath(1, 2), c.found);
    }
}

TEST(PathFinderTest, InUseMultiplexerCommonIsNoEdge) {
    // Common 2 (a configuration channel) serves 0 and 3; once 2 holds a hop to 3, the pair 0-2
    // may not be searched, and 0-2-1 would not pass through two members.
    World world(sstest::makeTopology(4, {{0, 2}, {1, 2}, {2, 3}}, {{2, {0, 3}}}), {2});
    // Common 2 now holds a hop to member 3.
    world.connect({2, 3});
    EXPECT_EQ(world.findPath(0, 1), Found(kPathUnsupported, Route()));
}

// a 0, b 1, c 2, configuration channels x 3, y 4, z 8; configuration common 5 with members 6
// and 7; ordinary common 9 with members 8 and 10.
std::unique_ptr<Topology> explicitTopology() {
    return sstest::makeTopology(11,
                                {{0, 1},
                                 {0, 2},
                                 {1, 2},
                                 {0, 3},
                                 {1, 3},
                                 {3, 4},
                                 {1, 4},
                                 {2, 3},
                                 {5, 6},
                                 {5, 7},
                                 {1, 5},
                                 {0, 8},
                                 {8, 9},
                                 {9, 10}},
                                {{5, {6, 7}}, {9, {8, 10}}});
}

// A setup, an explicit path given hop by hop, and the status checkExplicitPath must return for it.
struct ExplicitCase {
    const char* name;
    std::function<void(World&)> setup;
    Route path;
    int32_t status;
};

std::ostream& operator<<(std::ostream& out, const ExplicitCase& c) {
    return out << c.name;
}

class ExplicitPathTest : public testing::TestWithParam<ExplicitCase> {};

TEST_P(ExplicitPathTest, ChecksEveryHop) {
    const ExplicitCase& c = GetParam();
    // Channels 3, 4, 5 and 8 are configuration channels in every case.
    World world(explicitTopology(), {3, 4, 5, 8});
    c.setup(world);
    std::vector<ChannelIndex> path;
    for (const int channel : c.path) {
        path.emplace_back(channel);
    }
    EXPECT_EQ(world.finder.checkExplicitPath(path), c.status);
}

const auto kNothing = [](World&) {};

// Where a path has two faults, the earlier one along the path is reported. For example, 0-4-2-1
// fails on the missing hop 0-4 before it reaches the ordinary channel 2, and 0-2-4-1 fails at 2
// before the missing hop 2-4.
INSTANTIATE_TEST_SUITE_P(
    Paths, ExplicitPathTest,
    testing::Values(
        ExplicitCase{"DirectPair", kNothing, {0, 1}, kPathAvailable},
        ExplicitCase{"PairNotInTheConnectionList", kNothing, {0, 9}, kPathCannotConnectDirectly},
        ExplicitCase{"OverOneConfigurationChannel", kNothing, {0, 3, 1}, kPathAvailable},
        ExplicitCase{"OverTwoConfigurationChannels", kNothing, {0, 3, 4, 1}, kPathAvailable},
        ExplicitCase{
            "InnerChannelNotConfiguration", kNothing, {0, 2, 1}, kPathNotConfigurationChannel},
        ExplicitCase{
            "MissingHopBeforeOrdinaryChannel", kNothing, {0, 4, 2, 1}, kPathCannotConnectDirectly},
        ExplicitCase{"OrdinaryChannelBeforeMissingHop",
                     kNothing,
                     {0, 2, 4, 1},
                     kPathNotConfigurationChannel},
        ExplicitCase{"LastHopMissing", kNothing, {0, 3, 4, 2}, kPathCannotConnectDirectly},
        ExplicitCase{"InnerChannelInUse",
                     [](World& w) {
                         // The path 2-3-1 makes 3 an inner channel in use, so 0-3-4-1 is refused.
                         w.connect({2, 3, 1});
                     },
                     {0, 3, 4, 1},
                     kPathResourceInUse},
        ExplicitCase{"ThroughAMultiplexerCommon", kNothing, {6, 5, 7}, kPathResourceInUse},
        ExplicitCase{"InnerCommonAlreadyServesAMember",
                     [](World& w) {
                         // Common 5 already serves 6, so the path from member 7 through 5 is
                         // refused. A path through common 5 between two of its members is refused
                         // even with nothing connected.
                         w.connect({5, 6});
                     },
                     {7, 5, 1},
                     kPathResourceInUse},
        ExplicitCase{"LastCommonAlreadyServesAMember",
                     [](World& w) {
                         // Common 9 serves 10, so it cannot also end a path reached from member 8.
                         w.connect({9, 10});
                     },
                     {0, 8, 9},
                     kPathResourceInUse},
        ExplicitCase{"LastCommonFree", kNothing, {0, 8, 9}, kPathAvailable},
        ExplicitCase{"EndsAlreadyConnected",
                     [](World& w) {
                         // The ends 1 and 0 are already connected, so kPathExists is reported even
                         // though 1-3-0 is a different route.
                         w.connect({0, 1});
                     },
                     {1, 3, 0},
                     kPathExists},
        ExplicitCase{"ConfigurationEnd", kNothing, {3, 1}, kPathChannelNotAvailable},
        ExplicitCase{"SingleChannel", kNothing, {0}, kPathUnsupported}),
    [](const testing::TestParamInfo<ExplicitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sass
