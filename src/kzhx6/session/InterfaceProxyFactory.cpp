#include "kzhx6/session/InterfaceProxyFactory.h"

#include <cstring>
#include <memory>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "kzhx6/session/EnumeratedInterfacePath.h"
#include "kzhx6/session/ErrorCodes.h"
#include "kzhx6/session/InterfaceProxyFactoryErrors.h"
#include "kzhx6/session/NullPointer.h"
#include "kzhx6/session/ResetToTopology.h"
#include "kzhx6/session/SimulatedInterfaceProxy_kzhx6.h"
#include "kzhx6_driverSharedSource/kernelInterface/tInterfaceProxy_kzhx6.h"
#include "kzvold/tStatus.h"
#include "sass/RAIISwitch/SwitchStateMapping.h"
#include "sass/kernelResourceLock/AutoSwitchStateBufferLock.h"

namespace kzhx6 {

using kzhx6_driversharedsource::SimulatedInterfaceProxy_kzhx6;
using nKZVOLDS100::tStatus;

namespace {

[[noreturn]] void raiseUnknownInterfacePath(const char* interfacePath) {
    kzerr::ErrorBuilder error(KZHX6_ERR_INVALID_RESOURCE_DESCRIPTOR,
                              KZ_ERROR_LOCATION("KZHX6_ERR_INVALID_RESOURCE_DESCRIPTOR"));
    error.data().addUsageString("kUsageTypeInvalidIdentifier", interfacePath);
    error.raise();
}

// A simulated module built from the device's mapped switch state and its timing, with room for
// reservedSize bytes; the window is unmapped again before this returns.
std::unique_ptr<SimulatedInterfaceProxy_kzhx6> copyOfDevice(iInterfaceProxy_switch& device,
                                                            uint32_t size, uint64_t reservedSize) {
    tStatus mapStatus;
    const sass::SwitchStateMapping mapping(device, size, mapStatus);
    tStatus::throwIfFailed(mapStatus);

    tStatus secondTimingStatus;
    const uint32_t secondTiming = device.getSecondTiming(secondTimingStatus);
    tStatus settlingStatus;
    const uint32_t settlingTime = device.getSettlingTime(settlingStatus);
    tStatus constructionStatus;
    // The bytes are copied: the simulation never writes back to the device.
    auto proxy = std::make_unique<SimulatedInterfaceProxy_kzhx6>(
        mapping.data(), size, settlingTime, secondTiming, constructionStatus, reservedSize);
    for (const tStatus* status : {&settlingStatus, &secondTimingStatus, &constructionStatus}) {
        tStatus::throwIfFailed(*status);
    }
    return proxy;
}

}  // namespace

void InterfaceProxyFactory::requireUsablePath(const char* interfacePath) {
    requirePointer(interfacePath, "interfacePath");
    // Bounded: an overlong text is never walked to its end.
    const size_t limit = static_cast<size_t>(kMaxInterfacePathLength);
    if (strnlen(interfacePath, limit + 1) > limit) {
        kzerr::ErrorBuilder error(KZHX6_ERR_INVALID_RESOURCE_DESCRIPTOR,
                                  KZ_ERROR_LOCATION("KZHX6_ERR_INVALID_RESOURCE_DESCRIPTOR"));
        error.data().addUsageInt32("kUsageTypeMaxIdentifierLength", kMaxInterfacePathLength);
        error.raise();
    }
}

iInterfaceProxy_kzhx6* InterfaceProxyFactory::openDevice(const char* interfacePath) const {
    requireUsablePath(interfacePath);
    // Only the driver's own modules are opened: a caller's path could name any file.
    if (!isEnumeratedInterfacePath(interfacePath)) {
        raiseUnknownInterfacePath(interfacePath);
    }
    return openEnumeratedDevice(interfacePath);
}

iInterfaceProxy_kzhx6* InterfaceProxyFactory::openEnumeratedDevice(
    const char* interfacePath) const {
    auto proxy = std::make_unique<tInterfaceProxy_kzhx6>();
    tStatus status;
    proxy->open(interfacePath, status);
    if (status.isError()) {
        // The platform error stays behind: to the caller the path names no module.
        raiseUnknownInterfacePath(interfacePath);
    }
    return proxy.release();
}

iInterfaceProxy_kzhx6* InterfaceProxyFactory::openSimulatedDevice(
    const ascapsu::CapabilitiesInterface& capabilities, const char* topology) const {
    const ascapsu::TimingCaps& timing = capabilities.getTimingCaps();
    // Sessions keep the mapped buffer across later resets to other topologies of the model.
    const uint64_t reservedSize = reservedSwitchStateSize(capabilities, topology);
    tStatus status;
    auto proxy = std::make_unique<SimulatedInterfaceProxy_kzhx6>(
        nullptr, 0, static_cast<uint32_t>(timing.defaultSettlingTime),
        static_cast<uint32_t>(timing.secondTiming), status, reservedSize);
    tStatus::throwIfFailed(status);
    resetToTopology(*proxy, capabilities, topology);
    return proxy.release();
}

iInterfaceProxy_kzhx6* InterfaceProxyFactory::openSimulatedWithDeviceState(
    iInterfaceProxy_switch& device, const ascapsu::CapabilitiesInterface& capabilities) const {
    // A session on the copy keeps its mapped buffer across resets to any topology of the model.
    // Measured before the device is locked: the topology files may have to be read first.
    const uint64_t reservedSize = largestSwitchStateSize(capabilities);
    sass::AutoSwitchStateBufferLock lock(&device, false);
    tStatus sizeStatus;
    const uint32_t size = device.getSwitchStateBufferSize(sizeStatus);
    tStatus::throwIfFailed(sizeStatus);
    if (size == 0) {
        kzerr::ErrorBuilder error(KZHX6_ERR_NOT_INITIALIZED,
                                  KZ_ERROR_LOCATION("KZHX6_ERR_NOT_INITIALIZED"));
        error.data().addComment(
            "Failed - SwitchState should be allocated before opening a simulated session to "
            "this device.");
        error.raise();
    }
    std::unique_ptr<SimulatedInterfaceProxy_kzhx6> proxy =
        copyOfDevice(device, size, reservedSize);
    lock.release();
    return proxy.release();
}

}  // namespace kzhx6
