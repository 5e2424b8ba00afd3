#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "sass/structures/ChannelIndex.h"
#include "sass/structures/NameIndexMap.h"
#include "sass/topology/DirectlyConnectableChannels.h"

namespace sass {

class RoutingGraph;

// Relay indices: positions in the relay-name map of the same topology name.
using RelayIndexSet = std::set<uint64_t>;
// Channel pairs and the relays that join them.
using ConnectionMap = std::map<DirectlyConnectableChannels, RelayIndexSet>;
// A common channel and the channels it serves, one at a time.
using MuxMap = std::map<ChannelIndex, std::set<ChannelIndex>>;

// One way of wiring a model's relays into channels, read from a topology file. Built once by
// TopologyFactory, never changed afterwards and read without locks by every session.
struct Topology {
    // channelNames: in index order. Names fail as NameIndexMap's do; unknown user names are
    // refused with kUnknownChannelNameCode.
    explicit Topology(const std::vector<std::string>& channelNames);
    ~Topology();
    Topology(const Topology&) = delete;
    Topology& operator=(const Topology&) = delete;

    NameIndexMap channelNames;
    // The channel indices in the caseless order of their names, in which a session's attribute
    // registry keeps channels: a session registers its channel attributes in this order.
    const std::vector<size_t> channelsByCaselessName;
    RelayIndexSet initialOpenRelays;
    RelayIndexSet initialCloseRelays;
    ConnectionMap connectionList;
    ConnectionMap initiallyConnectedChannels;
    ConnectionMap lazyOpenConnections;
    ConnectionMap lazyCloseConnections;
    MuxMap muxList;
    // A copy of muxList when that is not empty, else the file's [SFPOnlyMuxList].
    MuxMap sfpOnlyMuxList;

    // The graph of connectionList over muxList, built by the first call (both lists are final by
    // then) and kept: the factory makes that call, so a cached topology is shared with its graph.
    // Safe from any thread.
    const RoutingGraph& routingGraph() const;

private:
    mutable std::mutex routingGraphMutex_;
    mutable std::atomic<const RoutingGraph*> routingGraph_{nullptr};
};

}  // namespace sass
