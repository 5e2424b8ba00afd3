// The module's own measurements of tInterfaceProxy_kzhx6.
#include "kzhx6_driverSharedSource/kernelInterface/RequestCodes.h"
#include "kzhx6_driverSharedSource/kernelInterface/RequestExchange.h"
#include "kzhx6_driverSharedSource/kernelInterface/tInterfaceProxy_kzhx6.h"

namespace kzhx6 {

using nKZVOLDS100::tStatus;
using wire::blank;

// The setting is sent as a 32-bit value in a Uint32In, with the caller's code at offset 4. Only
// the driver's code comes back.
void tInterfaceProxy_kzhx6::configureTestPorts(uint32_t setting, tStatus& status) {
    if (status.isError()) {
        return;
    }
    const auto in = wire::withValue(setting, status);
    auto out = blank<wire::StatusOut>();
    KZHX6_EXCHANGE(request::kConfigureTestPorts, in, out, status);
}

// Returns the driver's 32-bit value unchanged, with no scaling here. It returns 0 after an earlier
// error or a failed platform call.
uint32_t tInterfaceProxy_kzhx6::readRawResistance(tStatus& status) {
    if (status.isError()) {
        return 0;
    }
    const auto in = wire::codeOnly(status);
    auto out = blank<wire::Uint32Out>();
    return KZHX6_EXCHANGE(request::kReadRawResistance, in, out, status) ? out.value : 0;
}

// Same request shape as readRawResistance, under kReadTemperature.
uint32_t tInterfaceProxy_kzhx6::readTemperature(tStatus& status) {
    if (status.isError()) {
        return 0;
    }
    const auto in = wire::codeOnly(status);
    auto out = blank<wire::Uint32Out>();
    return KZHX6_EXCHANGE(request::kReadTemperature, in, out, status) ? out.value : 0;
}

}  // namespace kzhx6
