#include "sass/apis/PathFinder.h"

#include <functional>
#include <limits>

#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <boost/property_map/property_map.hpp>

#include "sass/apis/MultiplexerRules.h"
#include "sass/apis/PathStatus.h"
#include "sass/switchstate/ChannelState.h"
#include "sass/switchstate/StoredPathLookup.h"

namespace sass {
namespace {

using Distance = unsigned char;
constexpr Distance kUnreached = std::numeric_limits<Distance>::max();

// Hop counts stop at "unreached", so a route of 255 hops or more is never found.
struct SaturatingHops {
    Distance operator()(Distance distance, Distance weight) const {
        const unsigned sum = unsigned{distance} + unsigned{weight};
        return sum >= kUnreached ? kUnreached : static_cast<Distance>(sum);
    }
};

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

bool PathFinder::conflicts(ChannelIndex first, ChannelIndex second) const {
    const ConnectionStates& connectionStates = switchState_->connectionStates;
    return hasMultiplexerConflict(topology_->muxList, connectionStates, first, second) ||
           hasMultiplexerConflict(topology_->muxList, connectionStates, second, first);
}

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

PathSearchResult PathFinder::findPath(ChannelIndex first, ChannelIndex second) const {
    PathSearchResult result{getConnectability(first, second), {}};
    if (result.status == kPathFree) {
        if (cell(first, second).directlyConnectable()) {
            result.status = kPathAvailable;
            result.path = {first, second};
        } else {
            result.path = findShortestPath(first, second);
            result.status = result.path.empty() ? kPathUnsupported : kPathAvailable;
        }
    } else if (result.status == kPathExists) {
        // A pair that is one hop inside a longer path has no stored path of its own.
        const StoredPath* stored = findStoredPath(switchState_->storedPaths, first, second);
        if (stored != nullptr) {
            result.path.assign(stored->begin(), stored->end());
        }
    }
    return result;
}

int32_t PathFinder::checkExplicitPath(const std::vector<ChannelIndex>& path) const {
    if (path.size() < 2) {
        return kPathUnsupported;
    }
    const int32_t connectability = getConnectability(path.front(), path.back());
    if (connectability != kPathFree) {
        return connectability;
    }
    if (path.size() == 2) {
        return cell(path[0], path[1]).directlyConnectable() ? kPathAvailable
                                                            : kPathCannotConnectDirectly;
    }
    if (runsThroughMultiplexer(topology_->muxList, path)) {
        return kPathResourceInUse;
    }
    const size_t last = path.size() - 1;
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
    if (!cell(path[last - 1], path[last]).directlyConnectable()) {
        return kPathCannotConnectDirectly;
    }
    if (conflicts(path[last], path[last - 1])) {
        return kPathResourceInUse;
    }
    return kPathAvailable;
}

void PathFinder::buildGraph(ChannelIndex first, ChannelIndex second,
                            PathFindingGraph& graph) const {
    const ChannelStates& channelStates = switchState_->channelStates;
    const size_t channelCount = channelStates.capacity();
    std::vector<bool> freeConfiguration(channelCount, false);
    for (size_t channel = 0; channel < channelCount; ++channel) {
        const ChannelState& state = channelStates.at(channel);
        freeConfiguration[channel] =
            state.usage() == kConfigurationChannel && state.previousHop().isNone();
    }
    // Topology channels are below the channel count; anything else is refused by the views.
    const auto isFreeConfiguration = [&](ChannelIndex channel) {
        return static_cast<size_t>(channel) < channelCount ? freeConfiguration[channel]
                                                           : isConfigurationChannel(channel);
    };
    const auto isEnd = [&](ChannelIndex channel) { return channel == first || channel == second; };

    bool touchesFirst = false;
    bool touchesSecond = false;
    for (const auto& entry : topology_->connectionList) {
        const ChannelIndex low = entry.first.lower;
        const ChannelIndex high = entry.first.upper;
        const bool lowFree = isFreeConfiguration(low);
        const bool highFree = isFreeConfiguration(high);
        if (!(lowFree || highFree) || !(lowFree || isEnd(low)) || !(highFree || isEnd(high)) ||
            conflicts(low, high)) {
            continue;
        }
        graph.addChannelPair(low, high);
        touchesFirst = touchesFirst || low == first || high == first;
        touchesSecond = touchesSecond || low == second || high == second;
    }
    graph.setBothEndsHaveEdges(touchesFirst && touchesSecond);
}

std::vector<ChannelIndex> PathFinder::findShortestPath(ChannelIndex first,
                                                       ChannelIndex second) const {
    PathFindingGraph graph(switchState_->channelStates.capacity());
    buildGraph(first, second, graph);
    if (!graph.bothEndsHaveEdges()) {
        return {};
    }
    const size_t vertexCount = boost::num_vertices(graph);
    std::vector<Distance> distance(vertexCount, kUnreached);
    std::vector<size_t> predecessor(vertexCount);
    const auto vertexIndex = boost::get(boost::vertex_index, graph);
    // Searched from the second channel, so the predecessors lead from the first one to it. The
    // library's queue (a 4-ary indirect heap) and the adjacency order decide among equal routes.
    boost::dijkstra_shortest_paths(
        graph, static_cast<size_t>(second),
        boost::weight_map(boost::get(boost::edge_weight, graph))
            .distance_map(boost::make_iterator_property_map(distance.begin(), vertexIndex))
            .predecessor_map(boost::make_iterator_property_map(predecessor.begin(), vertexIndex))
            .distance_compare(std::less<Distance>())
            .distance_combine(SaturatingHops())
            .distance_inf(kUnreached)
            .distance_zero(Distance{0}));

    size_t channel = first;
    if (predecessor[channel] == channel) {
        return {};
    }
    std::vector<ChannelIndex> route{first};
    while (channel != static_cast<size_t>(second)) {
        channel = predecessor[channel];
        route.emplace_back(channel);
    }
    if (runsThroughMultiplexer(topology_->muxList, route)) {
        return {};
    }
    return route;
}

}  // namespace sass
