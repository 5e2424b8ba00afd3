#pragma once

#include <cstdint>

#include <boost/core/noncopyable.hpp>

#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_switch.h"
#include "sass/apis/ChannelAPIInterface.h"
#include "sass/switchstate/SwitchState.h"

namespace sass {

// Returns a module to its initial channel and relay state and its default settling time.
class SoftResetAPI : private boost::noncopyable {
public:
    // defaultSettlingTime: microseconds. None of the references is owned.
    SoftResetAPI(kzhx6::iInterfaceProxy_switch* proxy, uint32_t defaultSettlingTime,
                 ChannelAPIInterface& channels, ChannelStates& channelStates)
        : proxy_(proxy),
          defaultSettlingTime_(defaultSettlingTime),
          channels_(channels),
          channelStates_(channelStates) {}

    // Under one lock: the channel operations' reset to the initial state, the default settling
    // time, every channel back to an ordinary channel without source; committed together. A
    // failure commits nothing.
    void softReset();

private:
    kzhx6::iInterfaceProxy_switch* proxy_;
    uint32_t defaultSettlingTime_;
    ChannelAPIInterface& channels_;
    ChannelStates& channelStates_;
};

}  // namespace sass
