#include "sass/switchstate/ChannelStateUpdater.h"

#include <algorithm>
#include <cstdint>

#include "sass/switchstate/ConnectionRowScan.h"
#include "sass/switchstate/StoredPathLookup.h"

namespace sass {

namespace {

// The bits of a cell that join its pair; the directly-connectable bit does not.
constexpr uint8_t kJoinedBits =
    ConnectionState::kHopConnectedBit | ConnectionState::kEndpointsConnectedBit;

}  // namespace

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
    rowBlock_.assign(StoredPaths::rowStride(channelCount), 0);
    StoredPath row(rowBlock_.data(), channelCount);
    for (const ChannelIndex channel : path) {
        row.pushBack(channel);
    }
    storedPaths_->pushBack(row);
}

void ChannelStateUpdater::updateSourceChannels(ChannelIndex start) {
    const size_t channelCount = channelStates_->capacity();
    // start is a channel of a path that markPath has already checked. The queue is first in,
    // first out: a read position runs over the vector.
    visited_.assign(channelCount, 0);
    queue_.assign(1, start);
    reached_.clear();
    ChannelIndex source = ChannelIndex::none();
    for (size_t next = 0; next < queue_.size(); ++next) {
        const ChannelIndex channel = queue_[next];
        if (visited_[channel] != 0) {
            continue;
        }
        if (channelStates_->at(channel).usage() == kSourceChannel) {
            source = channel;
        }
        const ConnectionStateRow& row = connectionStates_->at(channel);
        findCellsWithBits(row.begin(), channelCount, kJoinedBits, [&](size_t other) {
            if (other != channel) {
                queue_.emplace_back(other);
            }
            return false;
        });
        visited_[channel] = 1;
        reached_.push_back(channel);
    }
    // The group only, in increasing index order, instead of a pass over every channel.
    std::sort(reached_.begin(), reached_.end());
    for (const ChannelIndex channel : reached_) {
        channelStates_->at(channel).setSourceChannel(source);
    }
}

}  // namespace sass
