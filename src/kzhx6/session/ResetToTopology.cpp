/*
 * Resets a module's switch state to a named topology, and sizes the switch-state buffer that a
 * simulated module reserves. Both paths first coerce the caller's name to the model's spelling
 * through the name range of the product ID. They then read the relay index map and topology model
 * from the process-wide sass caches under that spelling. Sizes come from computeSwitchStateSize
 * over the relay, channel and connection counts.
 */
#include "kzhx6/session/ResetToTopology.h"

#include <algorithm>
#include <string>

#include "errors/Exception.h"
#include "kzhx6/command/HX6CommandAssembler.h"
#include "kzhx6/instrumentAPI/TopologyNameRangeFactory.h"
#include "kzhx6/session/ErrorCodes.h"
#include "kzhx6/session/NullPointer.h"
#include "sass/RAIISwitch/SwitchStateReset.h"
#include "sass/command/NullCommandCombiner.h"
#include "sass/command/RelayStepSequencer.h"
#include "sass/switchstate/SwitchStateLayout.h"
#include "sass/topology/TopologyCaches.h"

namespace kzhx6 {
namespace {

// The model's spelling of the name.
std::string modelTopologyName(const ascapsu::CapabilitiesInterface& capabilities,
                              const char* topology) {
    // Checked before coerce, so a null topology gives KZHX6_ERR_NULL_POINTER rather than a
    // topology error.
    requirePointer(topology, "topology");
    return topologyNameRanges().get(capabilities.getDeviceCaps().productId)->coerce(topology);
}

uint64_t switchStateSizeOf(const std::string& name) {
    const sass::RelayIndexMap* relays = sass::relayInformationCache().get(name);
    const sass::Topology* model = sass::topologyCache().get(name);
    return sass::computeSwitchStateSize(relays->size(), model->channelNames.size(),
                                        model->connectionList.size());
}

}  // namespace

void resetToTopology(iInterfaceProxy_switch& proxy,
                     const ascapsu::CapabilitiesInterface& capabilities, const char* topology) {
    const std::string name = modelTopologyName(capabilities, topology);
    // Fetched directly because the reset needs the map and model themselves, not just their sizes.
    const sass::RelayIndexMap* relays = sass::relayInformationCache().get(name);
    const sass::Topology* model = sass::topologyCache().get(name);
    // The sequencer and assembler live only for this call. The reset combines commands with the
    // shared null combiner and is limited by the model's relay drive limit.
    sass::RelayStepSequencer sequencer = sass::makeRelayStepSequencer(capabilities);
    HX6CommandAssembler assembler(*relays);
    sass::resetSwitchStateBuffer(&proxy, *model, name, &sequencer, &sass::nullCommandCombiner(),
                                 &assembler, relays->size(), sass::relayDriveLimitOf(capabilities));
}

uint64_t largestSwitchStateSize(const ascapsu::CapabilitiesInterface& capabilities) {
    uint64_t largest = 0;
    // Topology capabilities are keyed by name, and each name is sized from the caches.
    for (const auto& entry : capabilities.getTopologyCaps()) {
        try {
            // Only kzerr::Exception is skipped; any other exception still propagates.
            largest = std::max(largest, switchStateSizeOf(entry.first));
        } catch (const kzerr::Exception&) {
            // A reset to a topology whose files are missing or broken fails before the buffer is
            // sized, so it needs no room.
        }
    }
    return largest;
}

uint64_t reservedSwitchStateSize(const ascapsu::CapabilitiesInterface& capabilities,
                                 const char* topology) {
    const std::string name = modelTopologyName(capabilities, topology);
    // The chosen topology alone decides whether the open succeeds: its faults propagate.
    const uint64_t chosen = switchStateSizeOf(name);
    return std::max(chosen, largestSwitchStateSize(capabilities));
}

}  // namespace kzhx6
