#pragma once

#include <string>

#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_switch.h"
#include "sass/structures/RelayIndexMap.h"
#include "sass/switchstate/SwitchState.h"
#include "sass/topology/Topology.h"

namespace sass {

// The sessionless texts read from the shared switch state, each under one switch-state lock
// released without commit. Owns nothing.
class SwitchStateAttributesGetter {
public:
    SwitchStateAttributesGetter(kzhx6::iInterfaceProxy_switch* proxy, SwitchState* switchState,
                                const Topology* topology, const RelayIndexMap* relays)
        : proxy_(proxy), switchState_(switchState), topology_(topology), relays_(relays) {}

    // {"<relay>": {"position": "open" | "closed"}, ...} in relay-index order.
    std::string relayPositions() const;
    // The topology name stored in the switch state, as plain text.
    std::string topologyName() const;
    // The stored paths as arrays of channel indices.
    std::string currentConnections(const char* topologyName) const;
    // The relay-less pairs of the connection list whose lazy relays are where they should be.
    std::string currentLazyConnections(const char* topologyName) const;

private:
    kzhx6::iInterfaceProxy_switch* proxy_;
    SwitchState* switchState_;
    const Topology* topology_;
    const RelayIndexMap* relays_;
};

}  // namespace sass
