#include "kzhx6/session/ResetToTopology.h"

#include <algorithm>
#include <string>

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
    requirePointer(topology, "topology");
    return topologyNameRanges().get(capabilities.getDeviceCaps().productId)->coerce(topology);
}

}  // namespace

void resetToTopology(iInterfaceProxy_switch& proxy,
                     const ascapsu::CapabilitiesInterface& capabilities, const char* topology) {
    const std::string name = modelTopologyName(capabilities, topology);
    const sass::RelayIndexMap* relays = sass::relayInformationCache().get(name);
    const sass::Topology* model = sass::topologyCache().get(name);
    sass::RelayStepSequencer sequencer = sass::makeRelayStepSequencer(capabilities);
    HX6CommandAssembler assembler(*relays);
    sass::resetSwitchStateBuffer(&proxy, *model, name, &sequencer, &sass::nullCommandCombiner(),
                                 &assembler, relays->size(), sass::relayDriveLimitOf(capabilities));
}

uint64_t largestSwitchStateSize(const ascapsu::CapabilitiesInterface& capabilities) {
    uint64_t largest = 0;
    for (const auto& entry : capabilities.getTopologyCaps()) {
        const sass::RelayIndexMap* relays = sass::relayInformationCache().get(entry.first);
        const sass::Topology* model = sass::topologyCache().get(entry.first);
        largest = std::max<uint64_t>(
            largest, sass::computeSwitchStateSize(relays->size(), model->channelNames.size(),
                                                  model->connectionList.size()));
    }
    return largest;
}

}  // namespace kzhx6
