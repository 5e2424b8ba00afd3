/*
 * Reads a topology file into a Topology, checking it along the way and raising a kzerr error at
 * the first fault. create validates the name, takes the relay-name map from the relay cache, and
 * reads the channel list and the initial relay sets. It then reads the connection list and the
 * lazy and initially connected lists, which must be subsets of it, then the mux lists, and finally
 * builds the routing graph. Channel names resolve through the topology's own name map, so the
 * channel list must be read before any section that names channels.
 */
#include "sass/topology/TopologyFactory.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "sass/iniReader/IniReader.h"
#include "sass/topology/TopologyErrors.h"
#include "sass/topology/TopologyName.h"
#include "sass/utility/stringUtilities.h"

namespace sass {
namespace {

constexpr char kPairSeparator[] = "->";

// Marked noreturn, so callers need no code after a call to it.
[[noreturn]] void raise(int32_t code, const kzerr::ErrorLocation& location, const char* comment) {
    kzerr::ErrorBuilder error(code, location);
    error.data().addComment(comment);
    error.raise();
}

// Strips leading and trailing whitespace: "  A1 \t" gives "A1", and an empty or all-blank text
// gives an empty string.
std::string trimmed(const std::string& text) {
    const char* const whiteSpace = " \t\n\v\f\r";
    const size_t first = text.find_first_not_of(whiteSpace);
    if (first == std::string::npos) {
        return std::string();
    }
    return text.substr(first, text.find_last_not_of(whiteSpace) - first + 1);
}

// Cuts at every "->", not just the first. "A->B" gives {"A", "B"}, "A->B->C" gives three parts,
// and a tag without the separator gives one part. Empty parts are kept.
std::vector<std::string> splitAtPairSeparator(const std::string& tag) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t found = tag.find(kPairSeparator); found != std::string::npos;
         found = tag.find(kPairSeparator, start)) {
        parts.push_back(tag.substr(start, found - start));
        // sizeof counts the NUL, so this advances past the two separator characters.
        start = found + sizeof(kPairSeparator) - 1;
    }
    parts.push_back(tag.substr(start));
    return parts;
}

// Relay-list rule: the relay names of a value, spelled as in the relay-name file.
void addRelays(const std::string& value, const RelayIndexMap& relays, RelayIndexSet& into) {
    // An empty value names no relays and adds nothing.
    if (value.empty()) {
        return;
    }
    for (const std::string& name : tokenizeCommaList(value)) {
        // Duplicates are judged by relay index and only within this one set.
        if (!into.insert(relays.indexOf(name.c_str())).second) {
            raise(errorTopologyFactoryDuplicateRelayName, KZ_ERROR_LOCATION("errorCode"),
                  "More than one entry of a relay name is not allowed.");
        }
    }
}

ChannelIndex channelIndexOf(const Topology& topology, const std::string& name) {
    return ChannelIndex(topology.channelNames.indexOf(name.c_str()));
}

// Connection-section rule: one "<channel>-><channel> = <relays>" item per pair.
ConnectionMap readConnections(const IniReader& reader, const char* section,
                              const Topology& topology, const RelayIndexMap& relays) {
    ConnectionMap connections;
    // An absent section gives an empty map, which only the caller can refuse.
    if (!reader.sectionExists(section)) {
        return connections;
    }
    for (const auto& item : reader.getSectionItems<std::string>(section)) {
        const std::vector<std::string> parts = splitAtPairSeparator(item.first);
        // No separator gives one part and two separators give three; both are refused.
        if (parts.size() != 2) {
            raise(errorTopologyFactoryInvalidChannelPair,
                  KZ_ERROR_LOCATION("errorTopologyFactoryInvalidChannelPair"),
                  "Only two channel names separated by -> are allowed.");
        }
        // The second name is resolved before the first, so when both are bad, the second one fails
        // first.
        const ChannelIndex second = channelIndexOf(topology, trimmed(parts[1]));
        const ChannelIndex first = channelIndexOf(topology, trimmed(parts[0]));
        // Such a pair joins nothing, and the relays it names would be driven for no route.
        if (first == second) {
            raise(errorTopologyFactoryInvalidChannelPair,
                  KZ_ERROR_LOCATION("errorTopologyFactoryInvalidChannelPair"),
                  "A channel cannot be paired with itself.");
        }
        RelayIndexSet relaySet;
        addRelays(item.second, relays, relaySet);
        // The key is normalised, so "B->A" after "A->B" counts as a duplicate pair.
        if (!connections.emplace(DirectlyConnectableChannels(first, second), std::move(relaySet))
                 .second) {
            raise(errorTopologyFactoryDuplicateChannelPair, KZ_ERROR_LOCATION("errorCode"),
                  "More than one entry of a channel pair is not allowed.");
        }
    }
    return connections;
}

// std::includes needs both ranges sorted by the comparator, which map order by key provides. Only
// keys are compared, so a subsidiary entry may name different relays from its connection-list
// entry.
bool pairsAreConnections(const ConnectionMap& pairs, const ConnectionMap& connections) {
    return std::includes(connections.begin(), connections.end(), pairs.begin(), pairs.end(),
                         [](const auto& lhs, const auto& rhs) { return lhs.first < rhs.first; });
}

// Mux-list rule: one "<common> = <channels>" item per common channel.
MuxMap readMuxList(const IniReader& reader, const char* section, const Topology& topology) {
    MuxMap muxList;
    if (!reader.sectionExists(section)) {
        return muxList;
    }
    // Walks the items by position and reads each tag and then its value.
    const size_t count = reader.itemCount(section);
    for (size_t position = 0; position < count; ++position) {
        const std::string tag = reader.itemName(section, position);
        const std::string value = reader.getItem<std::string>(section, tag.c_str());
        std::set<ChannelIndex> members;
        for (const std::string& name : tokenizeCommaList(value)) {
            if (!members.insert(channelIndexOf(topology, name)).second) {
                raise(errorTopologyFactoryDuplicateChannelName, KZ_ERROR_LOCATION("errorCode"),
                      "More than one entry of a channel name is not allowed.");
            }
        }
        // A common with no members is refused.
        if (members.empty()) {
            raise(errorTopologyFactoryInvalidMuxList,
                  KZ_ERROR_LOCATION("errorTopologyFactoryInvalidMuxList"),
                  "Empty channel list in mux list section.");
        }
        // The tag names the common channel; a second item for the same common is refused.
        if (!muxList.emplace(channelIndexOf(topology, tag), std::move(members)).second) {
            raise(errorTopologyFactoryInvalidMuxList, KZ_ERROR_LOCATION("errorCode"),
                  "More than one entry of a channel name is not allowed in a mux list section.");
        }
    }
    return muxList;
}

}  // namespace

Topology* TopologyFactory::create(const std::string& topologyName) {
    requireSafeTopologyName(topologyName);
    // The relay cache is entered while the topology cache's lock is held, the order TopologyCaches
    // requires.
    const RelayIndexMap& relays = *relayInformationCache_->get(topologyName);

    const std::string path = locator_->topologyFilePath(topologyName.c_str());
    const IniReader reader(path.c_str());

    // The Names item of ChannelList is required, and its comma list gives the channel indices in
    // order.
    const std::vector<std::string> channelNames =
        tokenizeCommaList(reader.getItem<std::string>("ChannelList", "Names"));
    if (channelNames.empty()) {
        raise(errorTopologyFactoryEmptyChannelList,
              KZ_ERROR_LOCATION("errorTopologyFactoryEmptyChannelList"), "Channel list is empty.");
    }
    // Held by unique_ptr, so a raise in any later step frees the partly built topology.
    auto topology = std::make_unique<Topology>(channelNames);

    // Both initial relay items are optional.
    if (reader.itemExists("InitialState", "Open")) {
        addRelays(reader.getItem<std::string>("InitialState", "Open"), relays,
                  topology->initialOpenRelays);
    }
    if (reader.itemExists("InitialState", "Close")) {
        addRelays(reader.getItem<std::string>("InitialState", "Close"), relays,
                  topology->initialCloseRelays);
    }

    // Only the main connection list must be non-empty; the other connection sections may be
    // absent.
    topology->connectionList = readConnections(reader, "ConnectionList", *topology, relays);
    if (topology->connectionList.empty()) {
        raise(errorTopologyFactoryEmptyConnectionList,
              KZ_ERROR_LOCATION("errorTopologyFactoryEmptyConnectionList"),
              "Connection list is empty.");
    }

    topology->lazyOpenConnections =
        readConnections(reader, "LazyOpenConectionList", *topology, relays);
    topology->lazyCloseConnections =
        readConnections(reader, "LazyCloseConectionList", *topology, relays);
    topology->initiallyConnectedChannels =
        readConnections(reader, "InitiallyConnectedChannelState", *topology, relays);
    // Each subsidiary list may only repeat pairs from the connection list.
    for (const ConnectionMap* pairs :
         {&topology->lazyOpenConnections, &topology->lazyCloseConnections,
          &topology->initiallyConnectedChannels}) {
        if (!pairsAreConnections(*pairs, topology->connectionList)) {
            raise(errorTopologyFactoryInvalidConnectionList,
                  KZ_ERROR_LOCATION("errorTopologyFactoryInvalidConnectionList"),
                  "Invalid data in either LazyOpen, LazyClose or InitiallyConnected channel "
                  "lists.");
        }
    }

    topology->muxList = readMuxList(reader, "MuxList", *topology);
    // When a MuxList is present, the SFP-only list is a copy of it; otherwise it comes from
    // SFPOnlyMuxList and may be empty.
    topology->sfpOnlyMuxList = topology->muxList.empty()
                                   ? readMuxList(reader, "SFPOnlyMuxList", *topology)
                                   : topology->muxList;
    // Built here, once per cached topology, so that no search pays for it.
    topology->routingGraph();
    // Ownership passes to the caller, which frees the topology through destroy.
    return topology.release();
}

void TopologyFactory::destroy(Topology* topology) {
    delete topology;
}

}  // namespace sass
