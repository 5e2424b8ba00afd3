/*
 * Changes a channel's usage while keeping its source-channel field in step, and scans a channel's
 * connection row for any joined pair.
 */
#include "sass/switchstate/ChannelUsageAccessor.h"

namespace sass {

void ChannelUsageAccessor::setUsage(uint8_t usage, ChannelIndex channel) {
    ChannelState& state = channelStates_->at(channel);
    // An unchanged usage returns before any write, so a source channel's field is not rewritten.
    if (state.usage() == usage) {
        return;
    }
    if (usage == kSourceChannel) {
        state.setSourceChannel(channel);
    } else if (state.usage() == kSourceChannel) {
        state.setSourceChannel(ChannelIndex::none());
    }
    state.setUsage(usage);
}

bool ChannelUsageAccessor::isConnected(ChannelIndex channel) const {
    const ConnectionStateRow& row = connectionStates_->at(channel);
    for (size_t other = 0; other < row.capacity(); ++other) {
        if (row.at(other).isConnected()) {
            return true;
        }
    }
    return false;
}

}  // namespace sass
