#pragma once

#include <cstdint>
#include <vector>

#include "sass/command/CommandAssemblerInterface.h"
#include "sass/command/CommandCombinerInterface.h"
#include "sass/command/RelayAction.h"
#include "sass/command/RelayDriveBookkeeper.h"
#include "sass/command/RelayStepSequencer.h"
#include "sass/kernelResourceLock/AutoSwitchStateBufferLockInterface.h"
#include "sass/switchstate/SwitchState.h"
#include "sass/topology/Topology.h"

namespace sass {

// The road of relay actions to command words: drive filter, steps, combiner, assembler, and the
// words queued on the caller's switch-state lock. Nothing is committed here. Holds references
// and its own scratch lists.
class RelayActionWriter {
public:
    RelayActionWriter(const RelayStepSequencer& sequencer, const CommandCombinerInterface& combiner,
                      const CommandAssemblerInterface& assembler,
                      const RelayIndexSet& initialCloseRelays, RelayDriveBookkeeper& bookkeeper,
                      RelayStates& relayStates)
        : sequencer_(sequencer),
          combiner_(combiner),
          assembler_(assembler),
          initialCloseRelays_(initialCloseRelays),
          relayStates_(relayStates),
          bookkeeper_(bookkeeper) {}
    RelayActionWriter(const RelayActionWriter&) = delete;
    RelayActionWriter& operator=(const RelayActionWriter&) = delete;
    virtual ~RelayActionWriter() = default;

    void execute(const RelayActions& actions, AutoSwitchStateBufferLockInterface& lock);
    // Opens every closed relay, in ascending index.
    void openAllClosedRelays(AutoSwitchStateBufferLockInterface& lock);
    // Closes the relays of the topology's initial state that are open, in ascending index.
    void closeInitialStateRelays(AutoSwitchStateBufferLockInterface& lock);

private:
    const RelayStepSequencer& sequencer_;
    const CommandCombinerInterface& combiner_;
    const CommandAssemblerInterface& assembler_;
    const RelayIndexSet& initialCloseRelays_;
    RelayStates& relayStates_;
    RelayDriveBookkeeper& bookkeeper_;
    // Reused by each execute, which runs under the caller's switch-state lock, so that an
    // operation does not allocate its intermediate lists anew.
    RelayActions kept_;
    RelayCommandSteps steps_;
    std::vector<uint32_t> words_;
};

}  // namespace sass
