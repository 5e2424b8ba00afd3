/*
 * Turns a topology's connection list into an undirected graph with one edge per channel pair. Each
 * edge records whether either end is a mux common that serves the other end.
 */
#include "sass/topology/RoutingGraph.h"

namespace sass {
namespace {

// True only when common has a mux-list entry that holds member; a channel absent from the list
// serves nothing.
bool serves(const MuxMap& muxList, ChannelIndex common, ChannelIndex member) {
    const auto found = muxList.find(common);
    return found != muxList.end() && found->second.count(member) != 0;
}

}  // namespace

RoutingGraph::RoutingGraph(const ConnectionMap& connectionList, const MuxMap& muxList,
                           size_t channelCount)
    : RoutingGraphBase(channelCount) {
    for (const auto& entry : connectionList) {
        // The key is already normalised, so lower < upper. Both mux directions are checked because
        // either end may be the common.
        RoutingEdge edge{entry.first.lower, entry.first.upper};
        edge.lowerServesUpper = serves(muxList, edge.lower, edge.upper);
        edge.upperServesLower = serves(muxList, edge.upper, edge.lower);
        // Grows the vertex count when a pair names a channel beyond the list.
        boost::add_edge(static_cast<size_t>(edge.lower), static_cast<size_t>(edge.upper), edge,
                        *this);
    }
}

}  // namespace sass
