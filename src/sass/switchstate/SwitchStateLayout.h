#pragma once

#include <cstddef>

#include "sass/structures/ChannelIndex.h"
#include "sass/switchstate/BufferElement.h"
#include "sass/switchstate/ChannelState.h"
#include "sass/switchstate/ConnectionState.h"
#include "sass/switchstate/RelayState.h"

namespace sass {

// The switch-state buffer of R relays, N channels and K connection-list entries: blocks follow
// each other without gaps, each block an unsigned 32-bit count and then its elements.
//   0                 topology name, 32 bytes, NUL-terminated
//   relay states      count, R bytes
//   channel states    count, N * 5 bytes
//   connection states row count, N rows of {count, N bytes}
//   stored paths      path count, K rows of {length, N channel indices of 2 bytes}

inline constexpr size_t kTopologyNameCapacity = 32;

constexpr size_t relayStatesOffset() {
    return kTopologyNameCapacity;
}

constexpr size_t channelStatesOffset(size_t relayCount) {
    return relayStatesOffset() + kCountSize + relayCount * sizeof(RelayState);
}

constexpr size_t connectionStatesOffset(size_t relayCount, size_t channelCount) {
    return channelStatesOffset(relayCount) + kCountSize + channelCount * sizeof(ChannelState);
}

constexpr size_t storedPathsOffset(size_t relayCount, size_t channelCount) {
    return connectionStatesOffset(relayCount, channelCount) + kCountSize +
           channelCount * (kCountSize + channelCount * sizeof(ConnectionState));
}

// R + N (N + 9) + 2K (N + 2) + 48 bytes.
constexpr size_t computeSwitchStateSize(size_t relayCount, size_t channelCount,
                                        size_t connectionCount) {
    return storedPathsOffset(relayCount, channelCount) + kCountSize +
           connectionCount * (kCountSize + channelCount * sizeof(StoredChannelIndex));
}

}  // namespace sass
