#pragma once

#include <vector>

#include "sass/structures/ChannelIndex.h"
#include "sass/switchstate/ChannelAction.h"
#include "sass/switchstate/SwitchState.h"

namespace sass {

// Keeps channel states, connection states and stored paths consistent when a path is connected
// or disconnected. Owns nothing; the views belong to one SwitchState. A path runs from one end to
// the other and has at least two channels; a shorter one joins nothing and is ignored.
class ChannelStateUpdater {
public:
    ChannelStateUpdater(ChannelStates* channelStates, ConnectionStates* connectionStates,
                        StoredPaths* storedPaths)
        : channelStates_(channelStates),
          connectionStates_(connectionStates),
          storedPaths_(storedPaths) {}
    virtual ~ChannelStateUpdater() = default;

    // Connect or disconnect the action's path; other actions change nothing.
    void apply(const ChannelAction& action);
    // Marks the hops, the ends and the inner channels' previous hops, stores the path
    // (errorBufferWrapperBufferIsFull when K paths are stored) and updates the source channels of
    // the joined group.
    void applyConnect(const std::vector<ChannelIndex>& path);
    // Clears what applyConnect set, erases the stored path with the same two ends
    // (errorBufferWrapperInvalidPosition when there is none) and updates the source channels of
    // both ends' groups.
    void applyDisconnect(const std::vector<ChannelIndex>& path);

private:
    void setHop(ChannelIndex first, ChannelIndex second, bool connected);
    void markPath(const std::vector<ChannelIndex>& path, bool connected);
    void storePath(const std::vector<ChannelIndex>& path);
    // Breadth-first over the connected pairs from start: every channel reached names the group's
    // source channel (the one taken from the queue last when there are several), or none.
    void updateSourceChannels(ChannelIndex start);

    ChannelStates* channelStates_;
    ConnectionStates* connectionStates_;
    StoredPaths* storedPaths_;
    // Scratch of the search and of storePath, kept between calls so that the main road
    // allocates nothing once they have grown.
    std::vector<unsigned char> visited_;
    std::vector<ChannelIndex> queue_;
    std::vector<ChannelIndex> reached_;
    std::vector<unsigned char> rowBlock_;
};

}  // namespace sass
