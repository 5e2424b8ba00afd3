#pragma once

#include "atat/Hooks.h"
#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_kzhx6.h"

namespace kzhx6 {

// Reads the module temperature from the driver at every read of the attribute.
class TemperatureGetter : public virtual atat::Getter<double> {
public:
    // proxy: not owned; outlives the getter.
    explicit TemperatureGetter(iInterfaceProxy_kzhx6& proxy) : proxy_(proxy) {}
    ~TemperatureGetter() override = default;

    void prepare(iattr::AttributeInterface<double>&) override {}
    // raw / 256 degrees Celsius, raw unsigned; a failed request is raised.
    void read(iattr::AttributeInterface<double>& attribute) override;

    static double degreesOf(uint32_t raw) { return static_cast<double>(raw) / 256.0; }

private:
    iInterfaceProxy_kzhx6& proxy_;
};

}  // namespace kzhx6
