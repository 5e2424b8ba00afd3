#pragma once

#include <boost/core/noncopyable.hpp>

#include "capabilities/CapabilitiesInterface.h"
#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_kzhx6.h"
#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_switch.h"

namespace kzhx6 {

// Makes the object through which a session reaches its module: a real module by interface
// path, or a simulated one. Stateless; every operation returns a new object that the caller
// owns and deletes, and raises its failures as kzerr::Exception.
class InterfaceProxyFactory : private boost::noncopyable {
public:
    // A real module through its device file. Only a path that the driver's enumeration lists
    // (compared exactly) is opened: no path from a caller reaches the device file unchecked.
    // Null: KZHX6_ERR_NULL_POINTER. Over 256 characters: KZHX6_ERR_INVALID_RESOURCE_DESCRIPTOR
    // with the length limit. Not listed, or not opening: the same code naming the path.
    iInterfaceProxy_kzhx6* openDevice(const char* interfacePath) const;
    // The same for a path that the caller has just found in the driver's device list (through
    // getCapabilitiesForDevice), without listing the devices again.
    iInterfaceProxy_kzhx6* openEnumeratedDevice(const char* interfacePath) const;
    // The checks of openDevice that come before the device list: null and length.
    static void requireUsablePath(const char* interfacePath);

    // A simulated module of the model, with the model's timing, set to the topology (name
    // matched without regard to letter case; unknown: KZHX6_ERR_INVALID_TOPOLOGY).
    iInterfaceProxy_kzhx6* openSimulatedDevice(const ascapsu::CapabilitiesInterface& capabilities,
                                               const char* topology) const;

    // A simulated module that starts from a copy of the device's switch state, settling time and
    // second timing value, read under the device's switch-state lock. The copy is independent of
    // the device from then on, and has room for the largest topology of the device's model
    // (capabilities), so a reset keeps its buffer in place. A device never set to a topology:
    // KZHX6_ERR_NOT_INITIALIZED.
    iInterfaceProxy_kzhx6* openSimulatedWithDeviceState(
        iInterfaceProxy_switch& device, const ascapsu::CapabilitiesInterface& capabilities) const;
};

}  // namespace kzhx6
