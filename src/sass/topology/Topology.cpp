/*
 * Builds a topology's name lookup and its caseless channel order at construction. The routing
 * graph is created lazily on the first request, guarded by a mutex and an atomic pointer, and the
 * destructor frees it.
 */
#include "sass/topology/Topology.h"

#include <algorithm>

#include "atat/CaseInsensitiveComparison.h"
#include "sass/topology/RoutingGraph.h"
#include "sass/utility/ErrorCodes.h"

namespace sass {

namespace {

// Sorts indices, not names, by a case-insensitive comparison of their names: names "b", "A", "c"
// give the order 1, 0, 2. std::sort is not stable, so names that differ only in case end up in no
// fixed relative order.
std::vector<size_t> caselessOrder(const NameIndexMap& names) {
    std::vector<const std::string*> byIndex;
    std::vector<size_t> order;
    for (size_t index = 0; index < names.size(); ++index) {
        byIndex.push_back(&names.nameOf(index));
        order.push_back(index);
    }
    std::sort(order.begin(), order.end(), [&](size_t lhs, size_t rhs) {
        return atat::CaseInsensitiveComparison()(*byIndex[lhs], *byIndex[rhs]);
    });
    return order;
}

}  // namespace

// channelNames is declared before channelsByCaselessName, so it is already built when
// caselessOrder reads it.
Topology::Topology(const std::vector<std::string>& names)
    : channelNames(names.begin(), names.end(), kUnknownChannelNameCode),
      channelsByCaselessName(caselessOrder(channelNames)) {}

Topology::~Topology() {
    delete routingGraph_.load();
}

// Double-checked locking. The acquire load pairs with the release store, so a thread that sees the
// pointer also sees the finished graph. The relaxed reload under the mutex keeps two first callers
// from building two graphs.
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
