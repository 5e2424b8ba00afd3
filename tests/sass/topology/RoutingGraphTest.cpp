#include "sass/topology/RoutingGraph.h"

#include <gtest/gtest.h>

#include <thread>
#include <tuple>
#include <vector>

#include "TopologyTestSupport.h"

namespace sass {
namespace {

// One entry per edge of a vertex, in its adjacency order: the other end and, for the pair,
// whether its lower and its upper channel are a common that serves the other.
using Neighbours = std::vector<std::tuple<int, bool, bool>>;

Neighbours neighboursOf(const RoutingGraph& graph, int vertex) {
    Neighbours result;
    for (const auto edge : boost::make_iterator_range(boost::out_edges(vertex, graph))) {
        const RoutingEdge& pair = graph[edge];
        result.emplace_back(static_cast<int>(boost::target(edge, graph)), pair.lowerServesUpper,
                            pair.upperServesLower);
    }
    return result;
}

TEST(RoutingGraphTest, KeepsEveryPairInKeyOrderWithTheCommonsThatServeIt) {
    topotest::TopologyChain chain;
    // ch0 0, ch1 1, ch2 2 and their common com0 3; ch0 and ch1 are also joined directly.
    const Topology& topology = *chain.topologyCache.get("good/Full");
    const RoutingGraph& graph = topology.routingGraph();
    EXPECT_EQ(&graph, &chain.topologyCache.get("good/Full")->routingGraph());
    ASSERT_EQ(boost::num_vertices(graph), 4u);
    EXPECT_EQ(boost::num_edges(graph), 4u);
    EXPECT_EQ(neighboursOf(graph, 0), (Neighbours{{1, false, false}, {3, false, true}}));
    EXPECT_EQ(neighboursOf(graph, 1), (Neighbours{{0, false, false}, {3, false, true}}));
    EXPECT_EQ(neighboursOf(graph, 2), (Neighbours{{3, false, true}}));
    EXPECT_EQ(neighboursOf(graph, 3),
              (Neighbours{{0, false, true}, {1, false, true}, {2, false, true}}));
}

TEST(RoutingGraphTest, ThreadsThatAskFirstTogetherShareOneGraph) {
    Topology topology({"a", "b", "c"});
    topology.connectionList[DirectlyConnectableChannels(ChannelIndex(0), ChannelIndex(2))] = {};
    topology.connectionList[DirectlyConnectableChannels(ChannelIndex(2), ChannelIndex(1))] = {};
    std::vector<const RoutingGraph*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (auto& graph : seen) {
        threads.emplace_back([&topology, &graph] { graph = &topology.routingGraph(); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const RoutingGraph* graph : seen) {
        EXPECT_EQ(graph, seen.front());
    }
    EXPECT_EQ(boost::num_edges(*seen.front()), 2u);
}

}  // namespace
}  // namespace sass
