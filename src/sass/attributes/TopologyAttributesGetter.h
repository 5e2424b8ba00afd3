#pragma once

#include <string>

#include "atat/CaseInsensitiveComparison.h"
#include "atat/StringRange.h"
#include "atut/Multiton.h"
#include "sass/structures/RelayIndexMap.h"
#include "sass/topology/Topology.h"
#include "sass/topology/TopologyFactory.h"

namespace sass {

// The sessionless texts that come from topology files alone. Owns nothing.
class TopologyAttributesGetter {
public:
    TopologyAttributesGetter(
        const Topology* topology, const RelayIndexMap* relays,
        const atat::StringRange<atat::CaseInsensitiveComparison>* topologyNames,
        atut::Multiton<TopologyFactory>* topologyCache)
        : topology_(topology),
          relays_(relays),
          topologyNames_(topologyNames),
          topologyCache_(topologyCache) {}

    // {"<channel>": {"id": <index>}, ...} in index order.
    std::string channelIndices() const;
    // One array per multiplexer of the named topology: its common channel, then its channels.
    std::string muxList(const char* topologyName) const;

private:
    const Topology* topology_;
    // Kept with the other sources of the texts, though no text reads it yet.
    [[maybe_unused]] const RelayIndexMap* relays_;
    const atat::StringRange<atat::CaseInsensitiveComparison>* topologyNames_;
    atut::Multiton<TopologyFactory>* topologyCache_;
};

}  // namespace sass
