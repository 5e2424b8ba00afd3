#pragma once

#include <boost/graph/adjacency_list.hpp>

#include "sass/structures/ChannelIndex.h"

namespace sass {

using PathFindingGraphBase =
    boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                          boost::property<boost::edge_weight_t, unsigned char>, boost::no_property,
                          boost::vecS>;

// The channel pairs usable by one search, vertices numbered like the channels. Each vertex's
// adjacency list keeps the order in which its edges were added, which decides among equally
// short routes.
class PathFindingGraph : public PathFindingGraphBase {
public:
    PathFindingGraph() = default;
    // Room for the channels from the start, so adding edges does not grow the vertex list.
    explicit PathFindingGraph(size_t channelCount) : PathFindingGraphBase(channelCount) {}
    virtual ~PathFindingGraph() = default;

    // An undirected edge of weight 1; the vertex count grows to cover both channels.
    void addChannelPair(ChannelIndex low, ChannelIndex high) {
        boost::add_edge(static_cast<size_t>(low), static_cast<size_t>(high), 1, *this);
    }

    // Both ends of the search have at least one edge.
    bool bothEndsHaveEdges() const { return bothEndsHaveEdges_; }
    void setBothEndsHaveEdges(bool value) { bothEndsHaveEdges_ = value; }

private:
    bool bothEndsHaveEdges_ = false;
};

}  // namespace sass
