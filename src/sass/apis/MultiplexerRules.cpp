#include "sass/apis/MultiplexerRules.h"

namespace sass {

bool hasMultiplexerConflict(const MuxMap& muxList, const ConnectionStates& connectionStates,
                            ChannelIndex common, ChannelIndex member) {
    const auto found = muxList.find(common);
    if (found == muxList.end() || found->second.count(member) == 0) {
        return false;
    }
    const ConnectionStateRow& row = connectionStates.at(common);
    for (const ChannelIndex other : found->second) {
        if (row.at(other).hopConnected()) {
            return true;
        }
    }
    return false;
}

bool runsThroughMultiplexer(const MuxMap& muxList, const std::vector<ChannelIndex>& route) {
    if (route.size() < 3 || muxList.empty()) {
        return false;
    }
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
