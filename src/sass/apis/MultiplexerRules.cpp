/*
 * Decides whether a multiplexer common blocks a connection. servesOneOf scans the common's row of
 * the connection matrix for hop-connected cells that lead to its channels. hasMultiplexerConflict
 * applies that scan only when the other channel is itself one of the common's channels.
 * runsThroughMultiplexer checks a finished route for a common entered from one channel and left
 * through another.
 */
#include "sass/apis/MultiplexerRules.h"

#include "sass/switchstate/ConnectionRowScan.h"

namespace sass {

// The row, its length, the hop-connected bit and a predicate that asks whether a cell's column is
// one of the members all go to findCellsWithBits.
bool servesOneOf(const std::set<ChannelIndex>& members, const ConnectionStateRow& commonRow) {
    // A common holds few hops, so its row is scanned for them before any channel is looked up.
    return findCellsWithBits(
        commonRow.data(), commonRow.size(), ConnectionState::kHopConnectedBit,
        [&members](size_t other) { return members.count(ChannelIndex(other)) != 0; });
}

bool hasMultiplexerConflict(const MuxMap& muxList, const ConnectionStates& connectionStates,
                            ChannelIndex common, ChannelIndex member) {
    // A channel that is not a common, or a pair whose member is not one of the common's channels,
    // never conflicts, and the row scan is skipped.
    const auto found = muxList.find(common);
    return found != muxList.end() && found->second.count(member) != 0 &&
           servesOneOf(found->second, connectionStates.at(common));
}

bool runsThroughMultiplexer(const MuxMap& muxList, const std::vector<ChannelIndex>& route) {
    // A route of fewer than three channels has no inner channel, so it cannot pass through a
    // common.
    if (route.size() < 3 || muxList.empty()) {
        return false;
    }
    // Only inner positions are tried, each with its two neighbours. For the route a, c, b where c
    // is a common with channels a and b, inner 1 matches.
    for (size_t inner = 1; inner + 1 < route.size(); ++inner) {
        const auto found = muxList.find(route[inner]);
        if (found != muxList.end() && found->second.count(route[inner - 1]) != 0 &&
            found->second.count(route[inner + 1]) != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace sass
