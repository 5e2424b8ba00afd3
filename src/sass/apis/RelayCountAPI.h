#pragma once

#include <cstdint>

#include <boost/core/noncopyable.hpp>

#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_switch.h"
#include "sass/inputProcessor/RelayAPIInputProcessor.h"
#include "sass/structures/RelayIndexMap.h"

namespace sass {

// The relays' operation counters that the driver keeps, by relay name. Takes no lock.
class RelayCountAPI : private boost::noncopyable {
public:
    // Neither is owned.
    RelayCountAPI(kzhx6::iInterfaceProxy_switch* proxy, const RelayIndexMap& relays)
        : proxy_(proxy), input_(&relays), relays_(relays) {}

    // One count per listed relay, in list order. A failing request ends the call; the counts
    // read before it stay written.
    void getRelayCounts(const char* relayList, uint32_t* relayCounts) const;
    // Sets the listed relays' counters in list order; a failing request ends the call.
    void setRelayCounts(const char* relayList, const uint32_t* relayCounts) const;

private:
    kzhx6::iInterfaceProxy_switch* proxy_;
    RelayAPIInputProcessor input_;
    const RelayIndexMap& relays_;
};

}  // namespace sass
