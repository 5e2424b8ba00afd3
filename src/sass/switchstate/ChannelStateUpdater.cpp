#include "sass/switchstate/ChannelStateUpdater.h"

#include <deque>

#include "sass/switchstate/StoredPathLookup.h"

namespace sass {

void ChannelStateUpdater::apply(const ChannelAction& action) {
    switch (action.action()) {
        case ChannelAction::kConnect:
            applyConnect(action.path());
            break;
        case ChannelAction::kDisconnect:
            applyDisconnect(action.path());
            break;
        default:
            break;
    }
}

void ChannelStateUpdater::applyConnect(const std::vector<ChannelIndex>& path) {
    if (path.size() < 2) {
        return;
    }
    markPath(path, true);
    storePath(path);
    updateSourceChannels(path.front());
}

void ChannelStateUpdater::applyDisconnect(const std::vector<ChannelIndex>& path) {
    if (path.size() < 2) {
        return;
    }
    markPath(path, false);
    const StoredPath* stored = findStoredPath(*storedPaths_, path.front(), path.back());
    // end() is refused as a position, which reports a path that was never stored.
    storedPaths_->erase(stored != nullptr ? stored : storedPaths_->end());
    updateSourceChannels(path.front());
    updateSourceChannels(path.back());
}

void ChannelStateUpdater::setHop(ChannelIndex first, ChannelIndex second, bool connected) {
    connectionStates_->at(first).at(second).setHopConnected(connected);
    connectionStates_->at(second).at(first).setHopConnected(connected);
}

void ChannelStateUpdater::markPath(const std::vector<ChannelIndex>& path, bool connected) {
    const size_t last = path.size() - 1;
    if (last == 1) {
        setHop(path[0], path[1], connected);
        return;
    }
    for (size_t inner = 1; inner < last; ++inner) {
        setHop(path[inner - 1], path[inner], connected);
        ChannelState& state = channelStates_->at(path[inner]);
        if (connected) {
            state.setPreviousHop(path[inner - 1]);
        } else {
            state.setSourceChannel(ChannelIndex::none());
            state.setPreviousHop(ChannelIndex::none());
        }
    }
    setHop(path[last - 1], path[last], connected);
    connectionStates_->at(path[0]).at(path[last]).setEndpointsConnected(connected);
    connectionStates_->at(path[last]).at(path[0]).setEndpointsConnected(connected);
}

void ChannelStateUpdater::storePath(const std::vector<ChannelIndex>& path) {
    const size_t channelCount = storedPaths_->columnCapacity();
    // The row is built beside the buffer and copied into the next path slot.
    std::vector<unsigned char> rowBlock(StoredPaths::rowStride(channelCount), 0);
    StoredPath row(rowBlock.data(), channelCount);
    for (const ChannelIndex channel : path) {
        row.pushBack(channel);
    }
    storedPaths_->pushBack(row);
}

void ChannelStateUpdater::updateSourceChannels(ChannelIndex start) {
    const size_t channelCount = channelStates_->capacity();
    // start is a channel of a path that markPath has already checked.
    std::vector<bool> visited(channelCount, false);
    std::deque<ChannelIndex> queue{start};
    ChannelIndex source = ChannelIndex::none();
    while (!queue.empty()) {
        const ChannelIndex channel = queue.front();
        queue.pop_front();
        if (visited[channel]) {
            continue;
        }
        if (channelStates_->at(channel).usage() == kSourceChannel) {
            source = channel;
        }
        const ConnectionStateRow& row = connectionStates_->at(channel);
        for (size_t other = 0; other < channelCount; ++other) {
            if (other != channel && row.at(other).isConnected()) {
                queue.emplace_back(other);
            }
        }
        visited[channel] = true;
    }
    for (size_t channel = 0; channel < channelCount; ++channel) {
        if (visited[channel]) {
            channelStates_->at(channel).setSourceChannel(source);
        }
    }
}

}  // namespace sass
