/*
 * Expands each channel action's route into relay actions hop by hop, looking up each pair of
 * adjacent channels in the topology's relay lists.
 */
#include "sass/command/ChannelToRelayActionTranslator.h"

namespace sass {

namespace {

// A hop absent from the list adds nothing; otherwise each listed relay becomes one action built by
// make, in the list's order.
void appendRelays(const ConnectionMap& relays, const DirectlyConnectableChannels& hop,
                  RelayAction (*make)(uint64_t), RelayActions& actions) {
    const auto found = relays.find(hop);
    if (found == relays.end()) {
        return;
    }
    for (const uint64_t relay : found->second) {
        actions.push_back(make(relay));
    }
}

}  // namespace

RelayActions ChannelToRelayActionTranslator::translate(
    const std::vector<ChannelAction>& actions) const {
    RelayActions relayActions;
    translate(actions, relayActions);
    return relayActions;
}

void ChannelToRelayActionTranslator::translate(const std::vector<ChannelAction>& actions,
                                               RelayActions& relayActions) const {
    // Cleared first, so a reused vector never carries actions from an earlier call.
    relayActions.clear();
    for (const ChannelAction& action : actions) {
        const std::vector<ChannelIndex>& path = action.path();
        // Starting at 1 pairs each channel with the one before it, so a route of 0 or 1 channels
        // adds nothing; the route 3, 5, 9 yields the hops (3,5) and (5,9).
        for (size_t i = 1; i < path.size(); ++i) {
            const DirectlyConnectableChannels hop(path[i - 1], path[i]);
            // Action kinds other than connect and disconnect add nothing.
            if (action.action() == ChannelAction::kConnect) {
                appendRelays(lazyOpenConnections_, hop, &RelayAction::open, relayActions);
                appendRelays(connectionList_, hop, &RelayAction::close, relayActions);
                appendRelays(lazyCloseConnections_, hop, &RelayAction::close, relayActions);
            } else if (action.action() == ChannelAction::kDisconnect) {
                appendRelays(connectionList_, hop, &RelayAction::open, relayActions);
            }
        }
    }
}

}  // namespace sass
