// The routing graph kept with each topology, searched through the switch state of the moment,
// against a plain search that builds the graph of the usable pairs anew, over random states of
// every topology of the source tree's data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include "InstalledTopologies.h"
#include "sass/apis/PathFinder.h"
#include "sass/apis/PathStatus.h"
#include "sass/switchstate/ChannelStateUpdater.h"
#include "sass/switchstate/ChannelUsageAccessor.h"
#include "sass/switchstate/SwitchStateTestSupport.h"

namespace sass {
namespace {

// "<model>/<file name without .top>" for every topology file, sorted.
std::vector<std::string> installedTopologyNames() {
    // Looks one level down: each subdirectory is a model, and each ".top" file in it is one
    // topology.
    std::vector<std::string> names;
    for (const auto& model : std::filesystem::directory_iterator(KZ_TOPOLOGY_DATA)) {
        if (!model.is_directory()) {
            continue;
        }
        for (const auto& file : std::filesystem::directory_iterator(model.path())) {
            if (file.path().extension() == ".top") {
                names.push_back(model.path().filename().string() + "/" +
                                file.path().stem().string());
            }
        }
    }
    // Directory order is unspecified, so sorting fixes both the order and which seed, 4700 +
    // index, each topology gets.
    std::sort(names.begin(), names.end());
    return names;
}

// The fewest-hop search as a graph of the pairs usable now, built for each search: the rules
// written out again, independent of the finder's code.
class PlainSearch {
public:
    // Keeps references, so each route() call sees the state as it is at that moment.
    PlainSearch(const Topology& topology, const SwitchState& state)
        : topology_(topology), state_(state) {}

    // Adds a weight-1 edge for each connection pair that is usable now, then runs Dijkstra from
    // second and follows predecessors from first. The result runs from first to second, ends
    // included, or is empty when there is no route. It is also empty when the route passes through
    // a multiplexer common.
    std::vector<ChannelIndex> route(ChannelIndex first, ChannelIndex second) const {
        using Graph =
            boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                                  boost::property<boost::edge_weight_t, unsigned char>>;
        // One vertex per channel; channels with no usable pair stay isolated.
        Graph graph(topology_.channelNames.size());
        bool touchesFirst = false;
        bool touchesSecond = false;
        const auto isEnd = [&](ChannelIndex channel) {
            return channel == first || channel == second;
        };
        for (const auto& entry : topology_.connectionList) {
            const ChannelIndex low = entry.first.lower;
            const ChannelIndex high = entry.first.upper;
            // A pair is usable only if at least one end is a free configuration channel, and each
            // end is either free configuration or one of the two endpoints. Two ordinary endpoints
            // that are wired directly therefore get no edge. A pair from a multiplexer common to
            // its member is also dropped when the common already has a hop to any member.
            if ((isFreeConfiguration(low) || isFreeConfiguration(high)) &&
                (isFreeConfiguration(low) || isEnd(low)) &&
                (isFreeConfiguration(high) || isEnd(high)) && !busyCommonOf(low, high) &&
                !busyCommonOf(high, low)) {
                boost::add_edge(size_t{low}, size_t{high}, 1, graph);
                touchesFirst = touchesFirst || low == first || high == first;
                touchesSecond = touchesSecond || low == second || high == second;
            }
        }
        // Saves the search when no usable pair reaches an endpoint.
        if (!touchesFirst || !touchesSecond) {
            return {};
        }
        std::vector<unsigned char> distance(boost::num_vertices(graph));
        std::vector<size_t> predecessor(boost::num_vertices(graph));
        // Searching from second makes the predecessor chain lead from first back to second, so the
        // route comes out in first-to-second order.
        boost::dijkstra_shortest_paths(
            graph, size_t{second},
            boost::weight_map(boost::get(boost::edge_weight, graph))
                .distance_map(distance.data())
                .predecessor_map(predecessor.data())
                .distance_compare(std::less<unsigned char>())
                .distance_combine([](unsigned char hops, unsigned char weight) {
                    // Caps the sum at 255, the infinity, so 255 plus a hop stays 255 instead of
                    // wrapping to 0.
                    return static_cast<unsigned char>(std::min(hops + weight, 255));
                })
                .distance_inf(static_cast<unsigned char>(255))
                .distance_zero(static_cast<unsigned char>(0)));
        // An unreached vertex is its own predecessor. This also makes first == second return no
        // route.
        if (predecessor[first] == first) {
            return {};
        }
        std::vector<ChannelIndex> route{first};
        for (size_t channel = first; channel != size_t{second};) {
            channel = predecessor[channel];
            route.emplace_back(channel);
        }
        // Rejects a route that enters a common from one member and leaves to another, rather than
        // looking for a different route.
        return throughMultiplexer(route) ? std::vector<ChannelIndex>() : route;
    }

private:
    // A configuration channel counts as free only while no previous hop is recorded on it.
    bool isFreeConfiguration(ChannelIndex channel) const {
        const ChannelState& state = state_.channelStates.at(channel);
        return state.usage() == kConfigurationChannel && state.previousHop().isNone();
    }
    // True only when member belongs to common's multiplexer and common already has a hop to any
    // member, including member itself.
    bool busyCommonOf(ChannelIndex common, ChannelIndex member) const {
        const auto found = topology_.muxList.find(common);
        if (found == topology_.muxList.end() || found->second.count(member) == 0) {
            return false;
        }
        return std::any_of(found->second.begin(), found->second.end(), [&](ChannelIndex other) {
            return state_.connectionStates.at(common).at(other).hopConnected();
        });
    }
    bool throughMultiplexer(const std::vector<ChannelIndex>& route) const {
        // Only inner channels have neighbours on both sides, from index 1 to size - 2.
        for (size_t inner = 1; inner + 1 < route.size(); ++inner) {
            const auto found = topology_.muxList.find(route[inner]);
            if (found != topology_.muxList.end() && found->second.count(route[inner - 1]) != 0 &&
                found->second.count(route[inner + 1]) != 0) {
                return true;
            }
        }
        return false;
    }

    const Topology& topology_;
    const SwitchState& state_;
};

// One module of a topology driven into random states: channel usages changed while they are
// not connected, paths connected as the finder routes them and disconnected again.
class RandomModule {
public:
    // Members are built in declaration order: reset_ owns the state before the updater, accessor,
    // finder and plain search take pointers and references into it.
    RandomModule(const Topology& topology, size_t relayCount, const std::string& name,
                 unsigned seed)
        : topology_(topology),
          reset_(topology_, relayCount, name),
          updater_(&state().channelStates, &state().connectionStates, &state().storedPaths),
          usage_(&state().connectionStates, &state().channelStates),
          finder_(state(), topology_),
          plain_(topology_, state()),
          random_(seed) {}

    // The share of configuration channels is drawn between 2% and 60%. Each unconnected channel
    // becomes configuration below that share, source within 5% above it, and ordinary otherwise.
    // With a share of 0.3, a draw of 0.32 gives a source and 0.36 gives an ordinary channel.
    void shuffleState() {
        const double configurationShare =
            std::uniform_real_distribution<double>(0.02, 0.6)(random_);
        for (size_t index = 0; index < channelCount(); ++index) {
            const ChannelIndex channel(index);
            // A connected channel keeps its usage, so stored paths stay consistent with it.
            if (usage_.isConnected(channel)) {
                continue;
            }
            const double draw = std::uniform_real_distribution<double>(0, 1)(random_);
            usage_.setUsage(draw < configurationShare     ? kConfigurationChannel
                            : draw < configurationShare + 0.05 ? kSourceChannel
                                                               : kOrdinaryChannel,
                            channel);
        }
        // Twelve connect attempts between random pairs; only paths the finder reports available
        // are applied.
        for (int attempt = 0; attempt < 12; ++attempt) {
            const PathSearchResult found = finder_.findPath(anyChannel(), anyChannel());
            if (found.status == kPathAvailable) {
                updater_.applyConnect(found.path);
            }
        }
        // Up to three stored paths are disconnected. Emptiness is re-checked before each pick,
        // because a disconnect can empty the list.
        for (int attempt = 0; attempt < 3 && !state().storedPaths.empty(); ++attempt) {
            const StoredPath& stored = state().storedPaths.at(std::uniform_int_distribution<size_t>(
                0, state().storedPaths.size() - 1)(random_));
            updater_.applyDisconnect(std::vector<ChannelIndex>(stored.begin(), stored.end()));
        }
    }

    // Uniform over all channels; two calls may return the same channel.
    ChannelIndex anyChannel() {
        return ChannelIndex(std::uniform_int_distribution<size_t>(0, channelCount() - 1)(random_));
    }
    std::vector<ChannelIndex> routed(ChannelIndex first, ChannelIndex second) const {
        return finder_.findShortestPath(first, second);
    }
    std::vector<ChannelIndex> plain(ChannelIndex first, ChannelIndex second) const {
        return plain_.route(first, second);
    }
    std::string nameOf(ChannelIndex channel) const {
        return topology_.channelNames.nameOf(channel);
    }

private:
    SwitchState& state() { return reset_.state(); }
    size_t channelCount() const { return topology_.channelNames.size(); }

    const Topology& topology_;
    sstest::ResetSwitchState reset_;
    ChannelStateUpdater updater_;
    ChannelUsageAccessor usage_;
    PathFinder finder_;
    PlainSearch plain_;
    // Seeded per module, so every run reproduces the same states and pairs.
    std::mt19937 random_;
};

// Routes found and routes of more than one inner channel among those compared.
struct Compared {
    // Non-empty routes compared.
    size_t routes = 0;
    // Routes longer than 3 channels, meaning at least two inner channels.
    size_t longRoutes = 0;
};

// Compares both searches on random pairs of random states until the first disagreement.
void compareOnRandomStates(RandomModule& module, Compared& compared) {
    // 25 states with 40 pairs each, 1000 comparisons per module. The first disagreement ends this
    // module so it is reported once.
    for (int round = 0; round < 25; ++round) {
        module.shuffleState();
        for (int pair = 0; pair < 40; ++pair) {
            const ChannelIndex first = module.anyChannel();
            const ChannelIndex second = module.anyChannel();
            const std::vector<ChannelIndex> expected = module.plain(first, second);
            // Whole vectors are compared, so among equally short routes both searches must pick
            // the same one.
            if (module.routed(first, second) != expected) {
                ADD_FAILURE() << "round " << round << ", " << module.nameOf(first) << " to "
                              << module.nameOf(second);
                return;
            }
            compared.routes += expected.empty() ? 0 : 1;
            compared.longRoutes += expected.size() > 3 ? 1 : 0;
        }
    }
}

TEST(RoutingAgreementTest, RoutingGraphFindsThePlainSearchRouteOnEveryTopology) {
    pftest::InstalledTopologies installed(KZ_TOPOLOGY_DATA);
    const std::vector<std::string> names = installedTopologyNames();
    // Pins the number of installed topology files, so adding or removing one fails here.
    ASSERT_EQ(names.size(), 18u);
    Compared compared;
    for (size_t index = 0; index < names.size(); ++index) {
        SCOPED_TRACE(names[index]);
        RandomModule module(installed.topology(names[index]), installed.relayCount(names[index]),
                            names[index], static_cast<unsigned>(4700 + index));
        compareOnRandomStates(module, compared);
    }
    // The states reached are rich enough to compare routes of more than one inner channel.
    EXPECT_GT(compared.routes, 100u);
    EXPECT_GT(compared.longRoutes, 10u);
}

// Random wirings in which multiplexer commons and their channels may be configuration channels
// too, which no installed topology has: a serving common then blocks pairs inside a search.
TEST(RoutingAgreementTest, RoutingGraphFindsThePlainSearchRouteOnRandomWirings) {
    // A fixed seed, so the same 12 wirings are built on every run.
    std::mt19937 random(47);
    Compared compared;
    for (unsigned wiring = 0; wiring < 12; ++wiring) {
        SCOPED_TRACE(wiring);
        // 60 random pairs over 24 channels; pairs may repeat or join a channel to itself.
        const int channelCount = 24;
        std::uniform_int_distribution<int> anyChannel(0, channelCount - 1);
        std::vector<std::pair<int, int>> pairs;
        for (int pair = 0; pair < 60; ++pair) {
            pairs.emplace_back(anyChannel(random), anyChannel(random));
        }
        // Commons 0 to 2 serve most of their neighbours; a hop to another one does not count.
        std::bernoulli_distribution serves(0.7);
        std::vector<std::pair<int, std::vector<int>>> muxes;
        for (int common = 0; common < 3; ++common) {
            muxes.push_back({common, {}});
            for (const auto& pair : pairs) {
                // A pair joining a common to itself gives other == common and is skipped.
                const int other = pair.first == common ? pair.second : pair.first;
                if ((pair.first == common || pair.second == common) && other != common &&
                    serves(random)) {
                    muxes.back().second.push_back(other);
                }
            }
            // A common that won no members gets no multiplexer entry.
            if (muxes.back().second.empty()) {
                muxes.pop_back();
            }
        }
        const std::unique_ptr<Topology> topology =
            sstest::makeTopology(channelCount, pairs, muxes);
        // Each wiring gets its own seed, from 4800 up.
        RandomModule module(*topology, 3, "test/Random", 4800 + wiring);
        compareOnRandomStates(module, compared);
    }
    // Only the count of long routes is required here.
    EXPECT_GT(compared.longRoutes, 10u);
}

}  // namespace
}  // namespace sass
