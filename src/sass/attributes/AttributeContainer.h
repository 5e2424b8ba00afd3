#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "atat/Attribute.h"
#include "atat/AttributeRegistry.h"
#include "atat/ContinuousRange.h"
#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_switch.h"
#include "sass/apis/RelayAPIInterface.h"
#include "sass/attributes/ChannelUsageGetterAndSetter.h"
#include "sass/attributes/InfiniteRelayDriveLimitGetterAndSetter.h"
#include "sass/attributes/IsDebouncedGetter.h"
#include "sass/attributes/SettlingTimeGetterAndSetter.h"
#include "sass/command/RelayDriveBookkeeper.h"
#include "sass/switchstate/SwitchState.h"
#include "sass/topology/Topology.h"

namespace sass {

// The switch attributes of one module with their hooks: settling time, debounce, the relay drive
// limit switch, and the source and configuration flags of every channel. Registers them all when
// built and removes them from the registry when destroyed; the registry must outlive it.
class AttributeContainer {
public:
    // defaultSettlingTime: the shortest settling time of the model, in microseconds; the lower
    // bound of the settling-time attribute. The per-channel defaults are the usage bytes now,
    // read under a switch-state lock of the proxy, which the caller must not hold; a session
    // passes its layout-checking proxy, whose refusal of a buffer reset meanwhile propagates.
    AttributeContainer(kzhx6::iInterfaceProxy_switch* proxy, const Topology* topology,
                       ConnectionStates* connectionStates, uint32_t defaultSettlingTime,
                       ChannelStates* channelStates, RelayAPIInterface* relayOperations,
                       RelayDriveBookkeeper* bookkeeper, bool infiniteDriveAllowed,
                       atat::AttributeRegistry* registry);
    // Never throws: a failed removal is only reported on the debug print.
    virtual ~AttributeContainer();

    AttributeContainer(const AttributeContainer&) = delete;
    AttributeContainer& operator=(const AttributeContainer&) = delete;

private:
    atat::ContinuousRange<double> settlingTimeRange_;
    SettlingTimeGetterAndSetter settlingTimeHooks_;
    IsDebouncedGetter isDebouncedGetter_;
    ChannelUsageGetterAndSetter channelUsageHooks_;
    InfiniteRelayDriveLimitGetterAndSetter infiniteDriveHooks_;
    atat::Attribute<double> settlingTime_;
    atat::Attribute<bool> isDebounced_;
    atat::Attribute<bool> infinitePowerBudget_;
    // Per channel in index order: source flag, configuration flag.
    // Two flags per channel in one block, built in place: a session opens with hundreds.
    std::vector<std::optional<atat::Attribute<bool>>> channelAttributes_;
    atat::AttributeRegistry* registry_;
    // Every attribute above, in the order they were added to the registry.
    std::vector<iattr::AttributeBaseInterface*> registered_;
};

}  // namespace sass
