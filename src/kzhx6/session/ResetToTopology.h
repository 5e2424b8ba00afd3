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

// The largest switch-state size over the model's topologies (from the same caches): what a
// simulated module of the model must hold so that no reset moves its buffer.
uint64_t largestSwitchStateSize(const ascapsu::CapabilitiesInterface& capabilities);

}  // namespace kzhx6
