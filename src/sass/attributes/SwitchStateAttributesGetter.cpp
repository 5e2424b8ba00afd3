/*
 * Builds JSON texts from the shared switch state for read-only attributes: relay positions, the
 * stored topology name, and the current and lazy connections. Each method takes the switch-state
 * buffer lock, copies what it needs into cJSON trees held by cJSONHolder, and releases the lock
 * before printing, so formatting happens outside the lock. A holder owns its node until release()
 * hands it to a parent, so an exception partway through frees what was built. Both connection
 * texts share one wrapper that also reports whether the caller's topology name matches the stored
 * one, compared without regard to case.
 */
#include "sass/attributes/SwitchStateAttributesGetter.h"

#include <cstdint>

#include <cjson/cJSON.h>

#include "atat/CaseInsensitiveComparison.h"
#include "kzjsonlh/JsonDocument.h"
#include "kzjsonlh/cJSONHolder.h"
#include "sass/attributes/JsonBuilding.h"
#include "sass/kernelResourceLock/AutoSwitchStateBufferLock.h"

namespace sass {

namespace {

// Whether every relay of the pair's entry in the map (when it has a non-empty one) is in the
// wanted position.
bool lazyRelaysAre(const ConnectionMap& lazyRelays, const DirectlyConnectableChannels& pair,
                   const RelayStates& relayStates, bool closed) {
    // A pair with no entry in the map has no lazy relays to check, so it passes.
    const auto found = lazyRelays.find(pair);
    if (found == lazyRelays.end()) {
        return true;
    }
    for (const uint64_t relay : found->second) {
        // A single relay in the wrong position fails the whole pair.
        if (relayStates.at(static_cast<size_t>(relay)).isClosed() != closed) {
            return false;
        }
    }
    return true;
}

// {"<outer>": {"TopologyMatchesCurrentTopology": <match>, "Connections": <connections>}}
std::string connectionsDocument(const char* outerName, bool topologyMatches, cJSON* connections) {
    // Taking ownership first frees connections if building the wrapper throws.
    kzjsonlh::cJSONHolder connectionsHolder(connections);
    kzjsonlh::cJSONHolder inner(kzjsonlh::createObject());
    addJsonMember(inner.get(), "TopologyMatchesCurrentTopology", createJsonBool(topologyMatches));
    addJsonMember(inner.get(), "Connections", connectionsHolder.release());
    kzjsonlh::cJSONHolder document(kzjsonlh::createObject());
    addJsonMember(document.get(), outerName, inner.release());
    return kzjsonlh::printUnformatted(document.get());
}

}  // namespace

std::string SwitchStateAttributesGetter::relayPositions() const {
    kzjsonlh::cJSONHolder document(kzjsonlh::createObject());
    AutoSwitchStateBufferLock lock(proxy_, false);
    // Loops over the relay map's count; each relay's name comes from relays_ and its position from
    // the switch state at the same index.
    for (size_t relay = 0; relay < relays_->size(); ++relay) {
        const bool closed = switchState_->relayStates.at(relay).isClosed();
        kzjsonlh::cJSONHolder entry(kzjsonlh::createObject());
        addJsonMember(entry.get(), "position", kzjsonlh::createString(closed ? "closed" : "open"));
        addJsonMember(document.get(), relays_->nameOf(relay), entry.release());
    }
    // Released before printing, so the lock is not held while the text is formatted.
    lock.release();
    return kzjsonlh::printUnformatted(document.get());
}

std::string SwitchStateAttributesGetter::topologyName() const {
    AutoSwitchStateBufferLock lock(proxy_, false);
    // Copied into a std::string while locked, so the text stays valid after the lock is released.
    std::string name = switchState_->name.c_str();
    lock.release();
    return name;
}

std::string SwitchStateAttributesGetter::currentConnections(const char* topologyName) const {
    kzjsonlh::cJSONHolder connections(kzjsonlh::createArray());
    AutoSwitchStateBufferLock lock(proxy_, false);
    // For example, "Switch" and "switch" give true.
    const bool matches =
        atat::CaseInsensitiveComparison::equal(topologyName, switchState_->name.c_str());
    for (const StoredPath& path : switchState_->storedPaths) {
        kzjsonlh::cJSONHolder channels(kzjsonlh::createArray());
        for (const ChannelIndex channel : path) {
            appendJsonItem(channels.get(), kzjsonlh::createNumber(uint32_t{channel.value()}));
        }
        appendJsonItem(connections.get(), channels.release());
    }
    lock.release();
    return connectionsDocument("CurrentConnections", matches, connections.release());
}

std::string SwitchStateAttributesGetter::currentLazyConnections(const char* topologyName) const {
    kzjsonlh::cJSONHolder connections(kzjsonlh::createArray());
    AutoSwitchStateBufferLock lock(proxy_, false);
    const bool matches =
        atat::CaseInsensitiveComparison::equal(topologyName, switchState_->name.c_str());
    for (const auto& entry : topology_->connectionList) {
        const DirectlyConnectableChannels& pair = entry.first;
        // A pair whose connection-list entry names any relay is skipped; for example, a pair with
        // an empty entry, its lazy-open relay 4 open and its lazy-close relay 7 closed is reported
        // as [lower, upper].
        if (!entry.second.empty() ||
            !lazyRelaysAre(topology_->lazyOpenConnections, pair, switchState_->relayStates,
                           false) ||
            !lazyRelaysAre(topology_->lazyCloseConnections, pair, switchState_->relayStates,
                           true)) {
            continue;
        }
        kzjsonlh::cJSONHolder channels(kzjsonlh::createArray());
        appendJsonItem(channels.get(), kzjsonlh::createNumber(uint32_t{pair.lower.value()}));
        appendJsonItem(channels.get(), kzjsonlh::createNumber(uint32_t{pair.upper.value()}));
        appendJsonItem(connections.get(), channels.release());
    }
    lock.release();
    return connectionsDocument("CurrentLazyConnections", matches, connections.release());
}

}  // namespace sass
