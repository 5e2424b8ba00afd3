/*
 * Builds JSON texts from topology data alone: the loaded topology's channel names mapped to their
 * indices, and the multiplexer lists of a topology named by the caller, looked up through the
 * topology cache.
 */
#include "sass/attributes/TopologyAttributesGetter.h"

#include <cstdint>

#include "kzjsonlh/JsonDocument.h"
#include "kzjsonlh/cJSONHolder.h"
#include "sass/attributes/JsonBuilding.h"

namespace sass {

std::string TopologyAttributesGetter::channelIndices() const {
    kzjsonlh::cJSONHolder document(kzjsonlh::createObject());
    for (size_t channel = 0; channel < topology_->channelNames.size(); ++channel) {
        kzjsonlh::cJSONHolder entry(kzjsonlh::createObject());
        kzjsonlh::addItemToObject(entry.get(), "id",
                                  kzjsonlh::createNumber(static_cast<uint32_t>(channel)));
        addJsonMember(document.get(), topology_->channelNames.nameOf(channel), entry.release());
    }
    return kzjsonlh::printUnformatted(document.get());
}

std::string TopologyAttributesGetter::muxList(const char* topologyName) const {
    // The name is coerced against the known topology names before the cache lookup, so this text
    // can describe a topology other than the loaded one.
    const Topology* named = topologyCache_->get(topologyNames_->coerce(topologyName));
    kzjsonlh::cJSONHolder document(kzjsonlh::createArray());
    for (const auto& mux : named->sfpOnlyMuxList) {
        kzjsonlh::cJSONHolder entry(kzjsonlh::createArray());
        // The multiplexer's common channel comes first, then its member channels, all as names
        // rather than indices.
        appendJsonItem(entry.get(), kzjsonlh::createString(named->channelNames.nameOf(mux.first)));
        for (const ChannelIndex member : mux.second) {
            appendJsonItem(entry.get(), kzjsonlh::createString(named->channelNames.nameOf(member)));
        }
        appendJsonItem(document.get(), entry.release());
    }
    return kzjsonlh::printUnformatted(document.get());
}

}  // namespace sass
