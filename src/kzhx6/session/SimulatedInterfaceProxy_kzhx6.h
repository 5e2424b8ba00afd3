#pragma once

#include <cstdint>

#include "deviceWindow/SimulatedDeviceWindowDispatcher.h"
#include "kzRegiTools/SimulatedInterfaceProxy.h"
#include "kzRegiTools/SimulatedInterfaceProxy_arm.h"
#include "deviceWindow/SimulatedInterfaceProxy_deviceWindow.h"
#include "storageMap/SimulatedInterfaceProxy_storageMap.h"
#include "storageMap/SimulatedStorageMapDispatcher.h"
#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_kzhx6.h"
#include "kzvold/tStatus.h"
#include "sass/simulatedInterfaceProxy/SimulatedInterfaceProxy_switch.h"

namespace kzhx6_driversharedsource {

// A whole simulated module: controller, window and storage-map requests answered from the
// module's own registries (empty until something registers into them), switch requests from an
// in-process switch state. The module has no test ports or sensor: configuring test ports does
// nothing, the raw resistance reads 4095 (no contact) and the temperature 0.
class SimulatedInterfaceProxy_kzhx6
    : public virtual kzregitools::SimulatedInterfaceProxy,
      public virtual armki::SimulatedInterfaceProxy_arm,
      public virtual devicewindow::SimulatedInterfaceProxy_deviceWindow,
      public virtual storagemap::SimulatedInterfaceProxy_storageMap,
      public virtual sass::SimulatedInterfaceProxy_switch,
      public virtual kzhx6::iInterfaceProxy_kzhx6 {
public:
    // initialState: size bytes of switch state that are copied, or null for a module that is not
    // set to a topology yet. reservedSize: the largest switch-state size the module will take,
    // so that its buffer never moves. Failures of the switch part's construction go to the status.
    SimulatedInterfaceProxy_kzhx6(const void* initialState, uint64_t size, uint32_t settlingTime,
                                  uint32_t secondTiming, nKZVOLDS100::tStatus& status,
                                  uint64_t reservedSize = 0);
    ~SimulatedInterfaceProxy_kzhx6() override = default;

    // None of these looks at or changes the status.
    void configureTestPorts(uint32_t setting, nKZVOLDS100::tStatus& status) override;
    uint32_t readRawResistance(nKZVOLDS100::tStatus& status) override;
    uint32_t readTemperature(nKZVOLDS100::tStatus& status) override;

    // Where windows and maps of this module are registered; the objects must stay alive while
    // registered.
    devicewindow::SimulatedDeviceWindowDispatcher& deviceWindowDispatcher() { return windows_; }
    storagemap::SimulatedStorageMapDispatcher& storageMapDispatcher() { return maps_; }

private:
    // Destroyed in reverse order: the map registry first, then the window registry.
    devicewindow::SimulatedDeviceWindowDispatcher windows_;
    storagemap::SimulatedStorageMapDispatcher maps_;
};

}  // namespace kzhx6_driversharedsource
