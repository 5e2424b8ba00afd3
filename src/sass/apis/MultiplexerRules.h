#pragma once

#include <set>
#include <vector>

#include "sass/structures/ChannelIndex.h"
#include "sass/switchstate/SwitchState.h"
#include "sass/topology/Topology.h"

namespace sass {

// The common, whose row of the connection matrix this is, is one hop of a connected path to one of
// its channels.
bool servesOneOf(const std::set<ChannelIndex>& members, const ConnectionStateRow& commonRow);

// common is a multiplexer common, member one of its channels, and the common is already one hop
// of a connected path to one of its channels: a second channel may not join it.
bool hasMultiplexerConflict(const MuxMap& muxList, const ConnectionStates& connectionStates,
                            ChannelIndex common, ChannelIndex member);

// Some inner channel of the route is a multiplexer common entered from one of its channels and
// left through another.
bool runsThroughMultiplexer(const MuxMap& muxList, const std::vector<ChannelIndex>& route);

}  // namespace sass
