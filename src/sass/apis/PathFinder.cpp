/*
 * Answers path questions from the present switch state and the module topology, both read through
 * pointers on every call. getConnectability grades a pair from the channel states and its
 * connection cell. findPath then either takes the direct pair, looks up the stored path or
 * searches. findShortestPath runs a unit-weight Dijkstra search over a filtered view of the
 * routing graph. UsablePairs decides which edges that view keeps, and UsablePair carries it into
 * the filter. checkExplicitPath applies the same rules hop by hop to a route the caller gives.
 */
#include "sass/apis/PathFinder.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <boost/graph/filtered_graph.hpp>
#include <boost/property_map/property_map.hpp>

#include "sass/apis/MultiplexerRules.h"
#include "sass/apis/PathStatus.h"
#include "sass/switchstate/ChannelState.h"
#include "sass/switchstate/StoredPathLookup.h"
#include "sass/topology/RoutingGraph.h"

namespace sass {
namespace {

using Distance = unsigned char;
// The highest value of the byte is both the library's "infinite" distance and the cap of every
// sum.
constexpr Distance kUnreached = std::numeric_limits<Distance>::max();

// Hop counts stop at "unreached", so a route of 255 hops or more is never found.
struct SaturatingHops {
    // 200 + 1 gives 201, while 254 + 1 gives 255, which is unreached. The sum is taken in unsigned
    // so the byte cannot wrap to a small distance.
    Distance operator()(Distance distance, Distance weight) const {
        const unsigned sum = unsigned{distance} + unsigned{weight};
        return sum >= kUnreached ? kUnreached : static_cast<Distance>(sum);
    }
};

// The pairs of the routing graph that one search may use under the switch state of its moment:
// both ends are an end of the search or a free configuration channel, at least one is the
// latter, and neither end is a multiplexer common that serves the other while it already serves
// one of its channels.
class UsablePairs {
public:
    // The roles are built once per search, with one byte per vertex of the routing graph. Channel
    // states change only between searches.
    UsablePairs(const RoutingGraph& graph, const SwitchState& state, const MuxMap& muxList,
                ChannelIndex first, ChannelIndex second)
        : graph_(graph),
          connectionStates_(state.connectionStates),
          muxList_(muxList),
          roles_(boost::num_vertices(graph), 0) {
        const ChannelStates& channelStates = state.channelStates;
        const ChannelState* channel = channelStates.data();
        // Only channels that are also vertices get a role, so roles_ is never indexed past its
        // end.
        const size_t channelCount = std::min(channelStates.capacity(), roles_.size());
        for (size_t index = 0; index < channelCount; ++index) {
            // A configuration channel counts as free while no previous hop is recorded for it.
            if (channel[index].usage() == kConfigurationChannel &&
                channel[index].previousHop().isNone()) {
                roles_[index] = kFreeConfiguration;
            }
        }
        // The ends are ORed in after the loop, so an end that is also a free configuration channel
        // keeps both bits. findShortestPath checks that both ends are below the vertex count
        // before building this.
        roles_[first] |= kEnd;
        roles_[second] |= kEnd;
    }

    // An edge between the two ends alone has roles 0x02 and 0x02, whose OR lacks the free bit, so
    // it is dropped. Direct pairs are handled in findPath, not by the search. An edge from an end
    // to a free channel, 0x02 | 0x01, goes on to the multiplexer test.
    bool operator()(const RoutingGraph::edge_descriptor& edge) const {
        const RoutingEdge& pair = graph_[edge];
        const uint8_t lower = roles_[pair.lower];
        const uint8_t upper = roles_[pair.upper];
        if (((lower | upper) & kFreeConfiguration) == 0 || (lower & kUsable) == 0 ||
            (upper & kUsable) == 0) {
            return false;
        }
        // The serving test runs only for the direction in which one end is a common of the other,
        // and only then is its row scanned.
        return !(pair.lowerServesUpper && servesAlready(pair.lower)) &&
               !(pair.upperServesLower && servesAlready(pair.upper));
    }

private:
    // Bits 0x01 and 0x02 decide whether an edge is usable. 0x04 and 0x08 cache the serving test.
    static constexpr uint8_t kFreeConfiguration = 0x01;
    static constexpr uint8_t kEnd = 0x02;
    static constexpr uint8_t kUsable = kFreeConfiguration | kEnd;
    static constexpr uint8_t kServingKnown = 0x04;
    static constexpr uint8_t kServing = 0x08;

    // Worked out for a common when a search first meets it, then kept.
    bool servesAlready(ChannelIndex common) const {
        // The result is cached in the same byte, so later edges at this common during the same
        // search skip the row scan.
        uint8_t& role = roles_[common];
        if ((role & kServingKnown) == 0) {
            const auto members = muxList_.find(common);
            const bool serving = members != muxList_.end() &&
                                 servesOneOf(members->second, connectionStates_.at(common));
            role = static_cast<uint8_t>(role | kServingKnown | (serving ? kServing : 0));
        }
        return (role & kServing) != 0;
    }

    const RoutingGraph& graph_;
    const ConnectionStates& connectionStates_;
    const MuxMap& muxList_;
    // Mutable because the filter calls operator() as const while the cache fills.
    mutable std::vector<uint8_t> roles_;
};

// A filter of the routing graph must be default-constructible, so it holds the rules by pointer.
struct UsablePair {
    // pairs must point to a UsablePairs that outlives the filtered graph. In findShortestPath it
    // is a local declared before the graph.
    bool operator()(const RoutingGraph::edge_descriptor& edge) const { return (*pairs)(edge); }
    const UsablePairs* pairs = nullptr;
};

using UsableGraph = boost::filtered_graph<RoutingGraph, UsablePair>;

// Out-edges of the filtered graph skip dropped edges, so this is true only for a vertex with at
// least one usable pair.
bool hasEdge(const UsableGraph& graph, size_t vertex) {
    const auto edges = boost::out_edges(vertex, graph);
    return edges.first != edges.second;
}

}  // namespace

bool PathFinder::isConfigurationChannel(ChannelIndex channel) const {
    return switchState_->channelStates.at(channel).usage() == kConfigurationChannel;
}

bool PathFinder::isFree(ChannelIndex channel) const {
    return switchState_->channelStates.at(channel).previousHop().isNone();
}

const ConnectionState& PathFinder::cell(ChannelIndex first, ChannelIndex second) const {
    return switchState_->connectionStates.at(first).at(second);
}

// A common may be either channel of the pair, so both orders are tried.
bool PathFinder::conflicts(ChannelIndex first, ChannelIndex second) const {
    const ConnectionStates& connectionStates = switchState_->connectionStates;
    return hasMultiplexerConflict(topology_->muxList, connectionStates, first, second) ||
           hasMultiplexerConflict(topology_->muxList, connectionStates, second, first);
}

// The order decides the answer. A configuration channel at either end wins over everything.
// Sources are compared before the connection cell, so ends fed by sources 3 and 5 give
// kPathSourceConflict even when already connected. A missing source on either side never
// conflicts.
int32_t PathFinder::getConnectability(ChannelIndex first, ChannelIndex second) const {
    if (isConfigurationChannel(first) || isConfigurationChannel(second)) {
        return kPathChannelNotAvailable;
    }
    const ChannelIndex firstSource = switchState_->channelStates.at(first).sourceChannel();
    const ChannelIndex secondSource = switchState_->channelStates.at(second).sourceChannel();
    if (!firstSource.isNone() && !secondSource.isNone() && firstSource != secondSource) {
        return kPathSourceConflict;
    }
    const ConnectionState& pair = cell(first, second);
    if (pair.hopConnected() || pair.endpointsConnected()) {
        return kPathExists;
    }
    if (conflicts(first, second)) {
        return kPathResourceInUse;
    }
    return kPathFree;
}

// The status given here is always replaced by the one the overload returns.
PathSearchResult PathFinder::findPath(ChannelIndex first, ChannelIndex second) const {
    PathSearchResult result{kPathUnsupported, {}};
    result.status = findPath(first, second, result.path);
    return result;
}

int32_t PathFinder::findPath(ChannelIndex first, ChannelIndex second,
                             std::vector<ChannelIndex>& path) const {
    // Cleared first, so statuses without a path leave it empty even when the caller reuses the
    // vector.
    path.clear();
    int32_t status = getConnectability(first, second);
    if (status == kPathFree) {
        // A directly connectable pair needs no search, and its path is just the two channels.
        if (cell(first, second).directlyConnectable()) {
            status = kPathAvailable;
            path.push_back(first);
            path.push_back(second);
        } else {
            path = findShortestPath(first, second);
            // An empty result covers both "no route" and "route through a multiplexer".
            status = path.empty() ? kPathUnsupported : kPathAvailable;
        }
    } else if (status == kPathExists) {
        // A pair that is one hop inside a longer path has no stored path of its own.
        const StoredPath* stored = findStoredPath(switchState_->storedPaths, first, second);
        // When no stored path is found, the status stays kPathExists and the path stays empty.
        if (stored != nullptr) {
            path.assign(stored->begin(), stored->end());
        }
    }
    return status;
}

int32_t PathFinder::checkExplicitPath(const std::vector<ChannelIndex>& path) const {
    if (path.size() < 2) {
        return kPathUnsupported;
    }
    // The ends are graded as in findPath. For example, a route that starts at a configuration
    // channel returns kPathChannelNotAvailable before any hop is looked at.
    const int32_t connectability = getConnectability(path.front(), path.back());
    if (connectability != kPathFree) {
        return connectability;
    }
    if (path.size() == 2) {
        return cell(path[0], path[1]).directlyConnectable() ? kPathAvailable
                                                            : kPathCannotConnectDirectly;
    }
    // Checked before the hops, so a route through a common gives kPathResourceInUse even when a
    // hop is not directly connectable.
    if (runsThroughMultiplexer(topology_->muxList, path)) {
        return kPathResourceInUse;
    }
    const size_t last = path.size() - 1;
    // Each inner channel is checked together with its incoming hop: connectable, then
    // configuration channel, then free and unblocked. The first failure is returned.
    for (size_t inner = 1; inner < last; ++inner) {
        const ChannelIndex previous = path[inner - 1];
        const ChannelIndex channel = path[inner];
        if (!cell(previous, channel).directlyConnectable()) {
            return kPathCannotConnectDirectly;
        }
        if (!isConfigurationChannel(channel)) {
            return kPathNotConfigurationChannel;
        }
        if (!isFree(channel) || conflicts(channel, previous)) {
            return kPathResourceInUse;
        }
    }
    // The loop does not cover the last hop. Its end channel is not required to be a configuration
    // channel or free, only connectable and free of a multiplexer conflict.
    if (!cell(path[last - 1], path[last]).directlyConnectable()) {
        return kPathCannotConnectDirectly;
    }
    if (conflicts(path[last], path[last - 1])) {
        return kPathResourceInUse;
    }
    return kPathAvailable;
}

std::vector<ChannelIndex> PathFinder::findShortestPath(ChannelIndex first,
                                                       ChannelIndex second) const {
    const RoutingGraph& graph = topology_->routingGraph();
    const size_t vertexCount = boost::num_vertices(graph);
    // An end outside the graph has no route.
    if (static_cast<size_t>(first) >= vertexCount || static_cast<size_t>(second) >= vertexCount) {
        return {};
    }
    // usable must be declared before usableGraph, whose filter points to it.
    const UsablePairs usable(graph, *switchState_, topology_->muxList, first, second);
    const UsableGraph usableGraph(graph, UsablePair{&usable});
    // An end with no usable edge cannot be reached, so the search is skipped.
    if (!hasEdge(usableGraph, first) || !hasEdge(usableGraph, second)) {
        return {};
    }
    // One byte per distance, with every vertex starting unreached.
    std::vector<Distance> distance(vertexCount, kUnreached);
    std::vector<size_t> predecessor(vertexCount);
    const auto vertexIndex = boost::get(boost::vertex_index, usableGraph);
    // Searched from the second channel, so the predecessors lead from the first one to it. The
    // library's queue (a 4-ary indirect heap) and the adjacency order decide among equal routes.
    boost::dijkstra_shortest_paths(
        usableGraph, static_cast<size_t>(second),
        boost::weight_map(boost::static_property_map<Distance>(1))
            .distance_map(boost::make_iterator_property_map(distance.begin(), vertexIndex))
            .predecessor_map(boost::make_iterator_property_map(predecessor.begin(), vertexIndex))
            .distance_compare(std::less<Distance>())
            .distance_combine(SaturatingHops())
            .distance_inf(kUnreached)
            .distance_zero(Distance{0}));

    size_t channel = first;
    // The library gives each vertex it does not reach itself as predecessor, so first is unreached
    // here.
    if (predecessor[channel] == channel) {
        return {};
    }
    std::vector<ChannelIndex> route{first};
    // With predecessors first to x and x to second, the route becomes first, x, second.
    while (channel != static_cast<size_t>(second)) {
        channel = predecessor[channel];
        route.emplace_back(channel);
    }
    // The filter drops only commons that already serve a channel. A route entering a common from
    // one of its channels and leaving by another is refused here, and no other route is tried.
    if (runsThroughMultiplexer(topology_->muxList, route)) {
        return {};
    }
    return route;
}

}  // namespace sass
