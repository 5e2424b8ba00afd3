#pragma once

#include "atat/Hooks.h"
#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_switch.h"

namespace sass {

// The relays' settling time in seconds, kept by the driver in whole microseconds.
class SettlingTimeGetterAndSetter : public atat::Getter<double>, public atat::Setter<double> {
public:
    explicit SettlingTimeGetterAndSetter(kzhx6::iInterfaceProxy_switch* proxy) : proxy_(proxy) {}
    ~SettlingTimeGetterAndSetter() override = default;

    void prepare(iattr::AttributeInterface<double>&) override {}
    void read(iattr::AttributeInterface<double>& attribute) override;
    void beforeSet(iattr::AttributeInterface<double>&) override {}
    void beforeReset(iattr::AttributeInterface<double>&) override {}
    // Sends the coerced value, truncated to whole microseconds.
    void afterSet(iattr::AttributeInterface<double>& attribute) override;
    void afterReset(iattr::AttributeInterface<double>& attribute) override { afterSet(attribute); }

private:
    kzhx6::iInterfaceProxy_switch* proxy_;
};

}  // namespace sass
