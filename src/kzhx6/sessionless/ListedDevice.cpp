#include "kzhx6/sessionless/ListedDevice.h"

#include "kzhx6/session/InterfaceProxyFactory.h"
#include "kzhx6/utility/DeviceIdentity.h"

namespace kzhx6 {

ListedDevice openListedDevice(const char* interfacePath) {
    InterfaceProxyFactory::requireUsablePath(interfacePath);
    ListedDevice device;
    // The model comes first: finding it walks the device list, which refuses unlisted paths.
    device.capabilities = getCapabilitiesForDevice(interfacePath);
    device.proxy.reset(InterfaceProxyFactory().openEnumeratedDevice(interfacePath));
    return device;
}

}  // namespace kzhx6
