#include "kzhx6/sessionless/ListedDevice.h"

#include <cstring>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "kzhx6/session/ErrorCodes.h"
#include "kzhx6/session/InterfaceProxyFactory.h"
#include "kzhx6/session/InterfaceProxyFactoryErrors.h"
#include "kzhx6/utility/DeviceIdentity.h"

namespace kzhx6 {

namespace {

void requireUsablePath(const char* interfacePath) {
    if (interfacePath == nullptr) {
        kzerr::ErrorBuilder error(KZHX6_ERR_NULL_POINTER,
                                  KZ_ERROR_LOCATION("KZHX6_ERR_NULL_POINTER"));
        error.data().addComment("Null Pointer - variable name: interfacePath");
        error.raise();
    }
    // Bounded: an overlong text is never walked to its end.
    const size_t limit = static_cast<size_t>(kMaxInterfacePathLength);
    if (strnlen(interfacePath, limit + 1) > limit) {
        kzerr::ErrorBuilder error(KZHX6_ERR_INVALID_RESOURCE_DESCRIPTOR,
                                  KZ_ERROR_LOCATION("KZHX6_ERR_INVALID_RESOURCE_DESCRIPTOR"));
        error.data().addUsageInt32("kUsageTypeMaxIdentifierLength", kMaxInterfacePathLength);
        error.raise();
    }
}

}  // namespace

ListedDevice openListedDevice(const char* interfacePath) {
    requireUsablePath(interfacePath);
    ListedDevice device;
    // The model comes first: finding it walks the device list, which refuses unlisted paths.
    device.capabilities = getCapabilitiesForDevice(interfacePath);
    device.proxy.reset(InterfaceProxyFactory().openDevice(interfacePath));
    return device;
}

}  // namespace kzhx6
