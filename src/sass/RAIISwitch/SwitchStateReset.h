#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_switch.h"
#include "sass/command/CommandAssemblerInterface.h"
#include "sass/command/CommandCombinerInterface.h"
#include "sass/command/RelayStepSequencer.h"
#include "sass/topology/Topology.h"

namespace sass {

// Sets a module to a topology under the reset form of the switch-state lock: sizes the buffer
// for relayCount relays and the topology, fills it with the reset state and the name, closes
// the topology's initial-state relays and connects its initially connected channels; the words
// and the commit go to the driver together when the lock is released. A failure after the size
// was set leaves the lock uncommitted. topologyName is stored as given (at most 31
// characters). None of the pointers is null or owned.
void resetSwitchStateBuffer(kzhx6::iInterfaceProxy_switch* proxy, const Topology& topology,
                            const std::string& topologyName, RelayStepSequencer* sequencer,
                            CommandCombinerInterface* combiner,
                            CommandAssemblerInterface* assembler, size_t relayCount,
                            uint64_t relayDriveLimit);

}  // namespace sass
