/*
 * Builds the five typed views of a switch-state buffer, each at the offset the layout gives for R,
 * N and K, all sharing one change log.
 */
#include "sass/switchstate/SwitchState.h"

#include "sass/switchstate/BufferWrapperErrors.h"
#include "sass/switchstate/SwitchStateLayout.h"

namespace sass {
namespace {

// The buffer, once it is known to hold the layout; a null buffer is left to the name view.
char* holdingLayout(char* buffer, size_t bufferSize, size_t relayCount, size_t channelCount,
                    size_t connectionCount) {
    // The size check runs inside the first member initializer because members are built in
    // declaration order and name comes first, so no view touches an undersized buffer.
    if (buffer != nullptr &&
        bufferSize < computeSwitchStateSize(relayCount, channelCount, connectionCount)) {
        raiseInsufficientCapacity();
    }
    return buffer;
}

// Offsets count bytes from the buffer's start, so the buffer is walked as unsigned char.
unsigned char* bytesAt(char* buffer, size_t offset) {
    return reinterpret_cast<unsigned char*>(buffer) + offset;
}

}  // namespace

SwitchState::SwitchState(char* buffer, size_t bufferSize, size_t relayCount, size_t channelCount,
                         size_t connectionCount, SwitchStateChangeLog* changes)
    : name(holdingLayout(buffer, bufferSize, relayCount, channelCount, connectionCount),
           kTopologyNameCapacity, changes),
      relayStates(bytesAt(buffer, relayStatesOffset()), relayCount, changes),
      channelStates(bytesAt(buffer, channelStatesOffset(relayCount)), channelCount, changes),
      connectionStates(bytesAt(buffer, connectionStatesOffset(relayCount, channelCount)),
                       channelCount, channelCount, changes),
      storedPaths(bytesAt(buffer, storedPathsOffset(relayCount, channelCount)), connectionCount,
                  channelCount, changes) {}

}  // namespace sass
