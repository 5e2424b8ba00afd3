#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sass/switchstate/ChannelAction.h"
#include "sass/topology/Topology.h"

namespace sass {

// Turns the texts typed for the channel operations into channel actions: connection lists
// ("ch0->com0, [ch1->ab0->com1]") for connect and disconnect, and paths ("ch0->ab0, ab0->com0")
// for setPath. Names are matched without regard to case and resolved to the topology's
// channels. Runs before the switch-state lock is taken and keeps no state, so any number of
// threads may parse at once; a refused text changes nothing.
class ChannelAPIInputProcessor {
public:
    // The topology is not owned and outlives the processor.
    explicit ChannelAPIInputProcessor(const Topology* topology) : topology_(topology) {}

    // One action per comma item, in item order, each with the given action (connect or
    // disconnect); bracketed items are explicit paths.
    std::vector<ChannelAction> parseConnectionList(const char* text, int32_t action) const;
    // The same into actions, whose elements it overwrites, so that a caller that keeps the list
    // stops allocating for lists of one pair. After a refusal actions holds no list to use.
    void parseConnectionList(const char* text, int32_t action,
                             std::vector<ChannelAction>& actions) const;
    // One explicit connect action along the chained hops.
    ChannelAction parsePath(const char* text) const;
    // The channel name in the topology's spelling. A null or blank name fails with errorCode and
    // the elaboration term; an unknown one with the channel-name range's refusal.
    std::string validateChannelName(const char* text, int32_t errorCode,
                                    const char* elaborationTerm) const;
    const Topology& topology() const { return *topology_; }

private:
    // The two channels of a list that is a single unbracketed pair whose two names need no
    // trimming and are spelled exactly as the topology spells them, and whether it is one;
    // every other list is left to the general parser.
    bool parseSinglePair(const char* text, ChannelIndex (&pair)[2]) const;
    // Resolves the names of one item or path, in order. A name written twice, byte for byte, is
    // refused. In an explicit path two spellings of one channel are refused as well, so a stored
    // path never holds a channel twice.
    ChannelAction makeChannelAction(int32_t action, bool isExplicit,
                                    const std::vector<std::string>& names) const;

    const Topology* topology_;
};

// The channel part of an attribute key: a null or blank name selects the attribute without
// channel (""); any other name, trimmed, must be a channel of the processor's topology and comes
// back in the topology's spelling (else 0xBFFA0020 with the requested and possible values).
std::string trimChannelName(const char* channelName, const ChannelAPIInputProcessor& processor);

}  // namespace sass
