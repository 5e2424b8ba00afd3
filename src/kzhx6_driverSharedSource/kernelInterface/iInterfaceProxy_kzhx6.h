#pragma once

#include <cstdint>

#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy.h"
#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_arm.h"
#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_deviceWindow.h"
#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_storageMap.h"
#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_switch.h"

namespace kzhx6 {

// The whole module: every request view over one shared device interface, plus the module's
// own measurements.
class iInterfaceProxy_kzhx6 : public virtual nKZVOLD000::iInterfaceProxy,
                              public virtual iInterfaceProxy_arm,
                              public virtual iInterfaceProxy_deviceWindow,
                              public virtual iInterfaceProxy_storageMap,
                              public virtual iInterfaceProxy_switch {
public:
    virtual void configureTestPorts(uint32_t setting, nKZVOLDS100::tStatus& status) = 0;
    // 4095: no contact.
    virtual uint32_t readRawResistance(nKZVOLDS100::tStatus& status) = 0;
    // 1/256 degree Celsius.
    virtual uint32_t readTemperature(nKZVOLDS100::tStatus& status) = 0;
};

}  // namespace kzhx6
