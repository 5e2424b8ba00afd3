#pragma once

#include <string>

#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_switch.h"
#include "sass/structures/RelayIndexMap.h"

namespace sass {

// The operation counts of all relays, asked of the driver one relay at a time. Owns nothing.
class RelayCountAttributesGetter {
public:
    RelayCountAttributesGetter(kzhx6::iInterfaceProxy_switch* proxy, const RelayIndexMap* relays)
        : proxy_(proxy), relays_(relays) {}

    // {"<relay>": <count>, ...} in relay-index order.
    std::string relayCounts() const;

private:
    kzhx6::iInterfaceProxy_switch* proxy_;
    const RelayIndexMap* relays_;
};

}  // namespace sass
