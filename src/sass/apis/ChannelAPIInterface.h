#pragma once

#include <cstddef>
#include <cstdint>

#include "sass/kernelResourceLock/AutoSwitchStateBufferLockInterface.h"

namespace sass {

// The channel-level requests of one opened module. Names are NUL-terminated byte strings and
// matched without regard to case; texts leave through caller buffers (copyStringToBuffer).
class ChannelAPIInterface {
public:
    virtual ~ChannelAPIInterface() = default;

    // Connects every item of a connection list ("a->b, [a->x->b]"), or none of them.
    virtual void connect(const char* connectionList) = 0;
    // Disconnects every item of a connection list, or none of them.
    virtual void disconnect(const char* connectionList) = 0;
    // The stored path between two connected channels as "a->x,x->b".
    virtual void getPath(const char* channel1, const char* channel2, size_t bufferSize,
                         size_t* bufferSizeNeeded, char* buffer) = 0;
    // Connects one explicit path written as hops ("a->x, x->b").
    virtual void setPath(const char* path) = 0;
    // The name of channel index (counted from 1).
    virtual void getChannelName(uint64_t index, size_t bufferSize, size_t* bufferSizeNeeded,
                                char* buffer) = 0;
    // Returns the module to its initial channel and relay state, committed.
    virtual void disconnectAll() = 0;
    // Queues the reset to the initial state on a lock the caller holds; neither commits nor
    // releases it.
    virtual void resetToInitialState(AutoSwitchStateBufferLockInterface& lock) = 0;
    // The path capability of two channels (1 to 6).
    virtual void canConnect(const char* channel1, const char* channel2,
                            int32_t* pathCapability) = 0;

protected:
    ChannelAPIInterface() = default;
    ChannelAPIInterface(const ChannelAPIInterface&) = default;
    ChannelAPIInterface& operator=(const ChannelAPIInterface&) = default;
};

}  // namespace sass
