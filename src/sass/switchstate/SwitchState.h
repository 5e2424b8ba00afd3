#pragma once

#include <cstddef>

#include <boost/core/noncopyable.hpp>

#include "sass/structures/ChannelIndex.h"
#include "sass/switchstate/CStringWrapper.h"
#include "sass/switchstate/ChannelState.h"
#include "sass/switchstate/ConnectionState.h"
#include "sass/switchstate/FixedCapacity1DBufferWrapper.h"
#include "sass/switchstate/FixedCapacity2DBufferWrapper.h"
#include "sass/switchstate/RelayState.h"
#include "sass/switchstate/SwitchStateChangeLog.h"

namespace sass {

using RelayStates = FixedCapacity1DBufferWrapper<RelayState>;
using ChannelStates = FixedCapacity1DBufferWrapper<ChannelState>;
using ConnectionStateRow = FixedCapacity1DBufferWrapper<ConnectionState>;
using ConnectionStates = FixedCapacity2DBufferWrapper<ConnectionState>;
using StoredPath = FixedCapacity1DBufferWrapper<ChannelIndex>;
using StoredPaths = FixedCapacity2DBufferWrapper<ChannelIndex>;

// The typed view of one switch-state buffer of R relays, N channels and K connection-list
// entries. Used only while the switch-state lock is held; destroyed before the buffer is
// unmapped. Indexed with relay indices and channel indices of the buffer's topology.
class SwitchState : private boost::noncopyable {
public:
    // Refuses a buffer smaller than computeSwitchStateSize(R, N, K), stored counts beyond the
    // capacities that R, N and K give, and a name block without a NUL. changes: where the views
    // note what they may change (not owned), or null.
    SwitchState(char* buffer, size_t bufferSize, size_t relayCount, size_t channelCount,
                size_t connectionCount, SwitchStateChangeLog* changes = nullptr);
    virtual ~SwitchState() = default;

    CStringWrapper name;
    RelayStates relayStates;
    ChannelStates channelStates;
    // Row a, cell b: the pair (a, b); both cells of a pair hold the same value.
    ConnectionStates connectionStates;
    // One row per connected path, in the orientation in which it was connected.
    StoredPaths storedPaths;
};

}  // namespace sass
