#pragma once

#include <cstdint>
#include <string>

#include "atat/CaseInsensitiveComparison.h"
#include "atat/StringRange.h"
#include "atut/Multiton.h"
#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_switch.h"
#include "sass/attributes/RelayCountAttributesGetter.h"
#include "sass/attributes/SwitchStateAttributesGetter.h"
#include "sass/attributes/TopologyAttributesGetter.h"
#include "sass/structures/RelayIndexMap.h"
#include "sass/switchstate/SwitchState.h"
#include "sass/topology/Topology.h"
#include "sass/topology/TopologyFactory.h"

namespace sass {

// Answers the string attributes read without a session, for one call. Owns nothing.
class SessionlessAttributesContainer {
public:
    // topologyNames: the topology names of the module's model.
    SessionlessAttributesContainer(
        kzhx6::iInterfaceProxy_switch* proxy, SwitchState* switchState, const Topology* topology,
        const RelayIndexMap* relays,
        const atat::StringRange<atat::CaseInsensitiveComparison>* topologyNames,
        atut::Multiton<TopologyFactory>* topologyCache)
        : topologyAttributes_(topology, relays, topologyNames, topologyCache),
          relayCountAttributes_(proxy, relays),
          switchStateAttributes_(proxy, switchState, topology, relays) {}

    // Ids not served fail with ERR_INVALID_ATTRIBUTE; the channel argument is checked per id.
    std::string getAttributeString(uint32_t attributeId, const char* channel) const;

private:
    TopologyAttributesGetter topologyAttributes_;
    RelayCountAttributesGetter relayCountAttributes_;
    SwitchStateAttributesGetter switchStateAttributes_;
};

}  // namespace sass
