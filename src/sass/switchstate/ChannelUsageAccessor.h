#pragma once

#include <cstdint>

#include "sass/structures/ChannelIndex.h"
#include "sass/switchstate/SwitchState.h"

namespace sass {

// Makes a channel an ordinary, source or configuration channel. Owns nothing; the views belong to
// one SwitchState.
class ChannelUsageAccessor {
public:
    ChannelUsageAccessor(ConnectionStates* connectionStates, ChannelStates* channelStates)
        : connectionStates_(connectionStates), channelStates_(channelStates) {}
    virtual ~ChannelUsageAccessor() = default;

    // The caller refuses a channel that isConnected, so the channel's group is the channel alone
    // and only its own source channel changes.
    void setUsage(uint8_t usage, ChannelIndex channel);
    // Some pair of the channel is a hop or the ends of a connected path.
    bool isConnected(ChannelIndex channel) const;

private:
    ConnectionStates* connectionStates_;
    ChannelStates* channelStates_;
};

}  // namespace sass
