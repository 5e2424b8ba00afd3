#include "sass/topology/Topology.h"

#include "sass/topology/RoutingGraph.h"
#include "sass/utility/ErrorCodes.h"

namespace sass {

Topology::Topology(const std::vector<std::string>& names)
    : channelNames(names.begin(), names.end(), kUnknownChannelNameCode) {}

Topology::~Topology() {
    delete routingGraph_.load();
}

const RoutingGraph& Topology::routingGraph() const {
    const RoutingGraph* graph = routingGraph_.load(std::memory_order_acquire);
    if (graph == nullptr) {
        const std::lock_guard<std::mutex> lock(routingGraphMutex_);
        graph = routingGraph_.load(std::memory_order_relaxed);
        if (graph == nullptr) {
            graph = new RoutingGraph(connectionList, muxList, channelNames.size());
            routingGraph_.store(graph, std::memory_order_release);
        }
    }
    return *graph;
}

}  // namespace sass
