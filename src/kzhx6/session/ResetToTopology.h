#pragma once

#include <cstdint>

#include "capabilities/CapabilitiesInterface.h"
#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_switch.h"

namespace kzhx6 {

// Sets the module's switch state to one of the model's topologies: the name is matched without
// regard to letter case (unknown: KZHX6_ERR_INVALID_TOPOLOGY, null: KZHX6_ERR_NULL_POINTER),
// the topology and relay names come from the process-wide caches, and the reset's command words
// reach the module under the switch-state lock, committed. Every failure is a kzerr::Exception.
void resetToTopology(iInterfaceProxy_switch& proxy,
                     const ascapsu::CapabilitiesInterface& capabilities, const char* topology);

// The largest switch-state size over the model's topologies whose files load (0 when none
// does): what a simulated module of the model holds so that no reset moves its buffer.
uint64_t largestSwitchStateSize(const ascapsu::CapabilitiesInterface& capabilities);

// What a simulated module of the model set to topology reserves so that no later reset moves
// its buffer: the largest switch-state size over the model's topologies (from the same caches).
// The name is checked as by resetToTopology before any file is read, and faults of the chosen
// topology's files propagate; other topologies whose files do not load are left out.
uint64_t reservedSwitchStateSize(const ascapsu::CapabilitiesInterface& capabilities,
                                 const char* topology);

}  // namespace kzhx6
