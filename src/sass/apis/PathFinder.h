#pragma once

#include <cstdint>
#include <vector>

#include <boost/core/noncopyable.hpp>

#include "sass/structures/ChannelIndex.h"
#include "sass/switchstate/SwitchState.h"
#include "sass/topology/Topology.h"

namespace sass {

// A path status (PathStatus.h) and, for kPathAvailable and kPathExists, the path.
struct PathSearchResult {
    int32_t status;
    std::vector<ChannelIndex> path;
};

// Answers whether and how two channels of one module can be connected under the present switch
// state. Reads the state of the moment of each call; used with the switch-state lock held.
class PathFinder : private boost::noncopyable {
public:
    // Neither is owned; both outlive the finder.
    PathFinder(const SwitchState& switchState, const Topology& topology)
        : switchState_(&switchState), topology_(&topology) {}
    virtual ~PathFinder() = default;

    // kPathChannelNotAvailable, kPathSourceConflict, kPathExists, kPathResourceInUse, checked in
    // this order, else kPathFree.
    int32_t getConnectability(ChannelIndex first, ChannelIndex second) const;
    // The direct pair, the stored path of an existing connection (in its stored orientation) or
    // the fewest-hop route from first to second over free configuration channels.
    PathSearchResult findPath(ChannelIndex first, ChannelIndex second) const;
    // The same status, with the path written into path (emptied for the statuses without one),
    // whose storage a caller may keep from one search to the next.
    int32_t findPath(ChannelIndex first, ChannelIndex second,
                     std::vector<ChannelIndex>& path) const;
    // Validity of a route given channel by channel; fewer than two channels join nothing
    // (kPathUnsupported).
    int32_t checkExplicitPath(const std::vector<ChannelIndex>& path) const;
    // The route from first to second with the fewest hops whose inner channels are free
    // configuration channels; empty when there is none or when it runs through a multiplexer.
    std::vector<ChannelIndex> findShortestPath(ChannelIndex first, ChannelIndex second) const;

private:
    bool isConfigurationChannel(ChannelIndex channel) const;
    bool isFree(ChannelIndex channel) const;
    const ConnectionState& cell(ChannelIndex first, ChannelIndex second) const;
    // A multiplexer conflict of the pair in either order.
    bool conflicts(ChannelIndex first, ChannelIndex second) const;

    const SwitchState* switchState_;
    const Topology* topology_;
};

}  // namespace sass
