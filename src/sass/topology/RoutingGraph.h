#pragma once

#include <cstddef>

#include <boost/graph/adjacency_list.hpp>

#include "sass/structures/ChannelIndex.h"
#include "sass/topology/Topology.h"

namespace sass {

// What a connection-list pair knows of the multiplexers: an end that is a common serving the
// other end may not take it while the common already serves one of its channels.
struct RoutingEdge {
    ChannelIndex lower;
    ChannelIndex upper;
    bool lowerServesUpper = false;
    bool upperServesLower = false;
};

using RoutingGraphBase =
    boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                          RoutingEdge, boost::no_property, boost::vecS>;

// Every pair of a topology's connection list, vertices numbered like the channels. Built once per
// topology; each search looks at it through the switch state of its moment. Each vertex's
// adjacency list keeps the connection list's key order, which decides among equally short routes.
class RoutingGraph : public RoutingGraphBase {
public:
    RoutingGraph(const ConnectionMap& connectionList, const MuxMap& muxList, size_t channelCount);
    virtual ~RoutingGraph() = default;
};

}  // namespace sass
