#pragma once

#include <vector>

#include "sass/command/RelayAction.h"
#include "sass/switchstate/ChannelAction.h"
#include "sass/topology/Topology.h"

namespace sass {

// Turns resolved channel routes into relay actions through the topology's relay lists.
class ChannelToRelayActionTranslator {
public:
    ChannelToRelayActionTranslator(const ConnectionMap& connectionList,
                                   const ConnectionMap& lazyOpenConnections,
                                   const ConnectionMap& lazyCloseConnections)
        : connectionList_(connectionList),
          lazyOpenConnections_(lazyOpenConnections),
          lazyCloseConnections_(lazyCloseConnections) {}
    explicit ChannelToRelayActionTranslator(const Topology& topology)
        : ChannelToRelayActionTranslator(topology.connectionList, topology.lazyOpenConnections,
                                         topology.lazyCloseConnections) {}
    virtual ~ChannelToRelayActionTranslator() = default;

    // For each hop of each route, in order: a connect opens the hop's lazy-open relays, then
    // closes its connection relays, then its lazy-close relays; a disconnect opens only its
    // connection relays. Relays of one list go in ascending index.
    RelayActions translate(const std::vector<ChannelAction>& actions) const;
    // The same into relayActions, which it empties first, so that a caller can keep its
    // capacity.
    void translate(const std::vector<ChannelAction>& actions, RelayActions& relayActions) const;

private:
    const ConnectionMap& connectionList_;
    const ConnectionMap& lazyOpenConnections_;
    const ConnectionMap& lazyCloseConnections_;
};

}  // namespace sass
