#pragma once

#include "atat/Hooks.h"
#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_switch.h"
#include "sass/switchstate/ChannelUsageAccessor.h"
#include "sass/switchstate/SwitchState.h"
#include "sass/topology/Topology.h"

namespace sass {

// The source-channel and configuration-channel attributes of every channel: two views of the
// channel's usage byte in the shared switch state, read and changed under the switch-state lock.
class ChannelUsageGetterAndSetter : public atat::Getter<bool>, public atat::Setter<bool> {
public:
    ChannelUsageGetterAndSetter(kzhx6::iInterfaceProxy_switch* proxy, const Topology* topology,
                                ConnectionStates* connectionStates, ChannelStates* channelStates)
        : proxy_(proxy),
          topology_(topology),
          channelStates_(channelStates),
          usage_(connectionStates, channelStates) {}
    ~ChannelUsageGetterAndSetter() override = default;

    void prepare(iattr::AttributeInterface<bool>&) override {}
    void read(iattr::AttributeInterface<bool>& attribute) override;
    void beforeSet(iattr::AttributeInterface<bool>&) override {}
    void beforeReset(iattr::AttributeInterface<bool>&) override {}
    // Refuses (ERR_RSRC_IN_USE) to turn a source channel into a configuration channel or back
    // without clearing it first, and to change the usage of a connected channel.
    void afterSet(iattr::AttributeInterface<bool>& attribute) override;
    void afterReset(iattr::AttributeInterface<bool>& attribute) override { afterSet(attribute); }

private:
    kzhx6::iInterfaceProxy_switch* proxy_;
    const Topology* topology_;
    ChannelStates* channelStates_;
    ChannelUsageAccessor usage_;
};

}  // namespace sass
