#include "sass/RAIISwitch/SwitchStateReset.h"

#include <boost/numeric/conversion/cast.hpp>

#include "kzvold/tStatus.h"
#include "sass/RAIISwitch/SwitchStateMapping.h"
#include "sass/apis/ChannelActionWriter.h"
#include "sass/apis/PathFinder.h"
#include "sass/command/RelayActionWriter.h"
#include "sass/command/RelayDriveBookkeeper.h"
#include "sass/kernelResourceLock/AutoSwitchStateBufferLock.h"
#include "sass/switchstate/SwitchState.h"
#include "sass/switchstate/SwitchStateInitializer.h"
#include "sass/switchstate/SwitchStateLayout.h"

namespace sass {

using nKZVOLDS100::tStatus;

void resetSwitchStateBuffer(kzhx6::iInterfaceProxy_switch* proxy, const Topology& topology,
                            const std::string& topologyName, RelayStepSequencer* sequencer,
                            CommandCombinerInterface* combiner,
                            CommandAssemblerInterface* assembler, size_t relayCount,
                            uint64_t relayDriveLimit) {
    AutoSwitchStateBufferLock lock(proxy, true);
    const size_t channelCount = topology.channelNames.size();
    const size_t connectionCount = topology.connectionList.size();
    // The driver keeps the size in 32 bits; a larger one is refused before it is asked.
    const uint32_t size = boost::numeric_cast<uint32_t>(
        computeSwitchStateSize(relayCount, channelCount, connectionCount));
    {
        tStatus status;
        proxy->setSwitchStateBufferSize(size, status);
        tStatus::throwIfFailed(status);
    }
    {
        tStatus status;
        // Logged: every write below goes through the views, so a simulated module commits the
        // blocks that the reset fills instead of the whole buffer.
        const SwitchStateMapping mapping(*proxy, size, status, true);
        tStatus::throwIfFailed(status);

        SwitchState state(mapping.data(), size, relayCount, channelCount, connectionCount,
                          mapping.changeLog());
        SwitchStateInitializer::run(topology.connectionList, topologyName, state);

        RelayDriveBookkeeper bookkeeper(state.relayStates, relayDriveLimit);
        RelayActionWriter relayWriter(*sequencer, *combiner, *assembler,
                                      topology.initialCloseRelays, bookkeeper, state.relayStates);
        relayWriter.closeInitialStateRelays(lock);

        const PathFinder pathFinder(state, topology);
        ChannelActionWriter channelWriter(topology, pathFinder, relayWriter, state);
        channelWriter.connectInitiallyConnectedChannels(lock);
        lock.commit();
        // Writers and views end before the buffer is unmapped, the buffer before the release.
    }
    lock.release();
}

}  // namespace sass
