#include "kzhx6/utility/DeviceIdentity.h"

#include <sstream>

#include "capabilities/CapabilityRegistry.h"
#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "errors/Exception.h"
#include "kzhx6/utility/DeviceIdentityErrors.h"
#include "kzjsonconfig/VOLDDeviceIteratorWithBusToken.h"

namespace kzhx6 {

namespace {

constexpr char kProductIdProperty[] = "pciSubsystemID";
constexpr char kSerialNumberProperty[] = "serialNumber";

// The number as the global locale writes it: plain digits in the classic locale, grouped by
// the thousands separator of another.
std::string localeDecimal(uint32_t value) {
    std::ostringstream text;  // takes the global locale
    text << value;
    return text.str();
}

// Whether the current device's interface path is this one. An entry whose path cannot be read
// (a module unplugged since the listing) is none: it must not hide the modules after it.
bool currentDeviceHasPath(kzjsonconfig::DeviceIteratorInterface& devices,
                          const std::string& interfacePath) {
    try {
        return devices.interfacePath() == interfacePath;
    } catch (const kzerr::ExceptionBase&) {
        return false;
    }
}

}  // namespace

void seekDeviceByInterfacePath(const std::string& interfacePath,
                               kzjsonconfig::DeviceIteratorInterface& devices) {
    for (; !devices.atEnd(); devices.next()) {
        if (currentDeviceHasPath(devices, interfacePath)) {
            return;
        }
    }
    kzerr::ErrorBuilder error(internalSoftwareErrorInvalidInterfacePath,
                              KZ_ERROR_LOCATION("internalSoftwareErrorInvalidInterfacePath"));
    // One text for every caller, whatever it wanted to read.
    error.data().addComment("Invalid interface path while trying to read serial number");
    error.raise();
}

const ascapsu::CapabilitiesInterface* getCapabilitiesForDevice(const std::string& interfacePath) {
    kzjsonconfig::internal::VOLDDeviceIteratorWithBusToken devices(kDriverInterfaceName);
    seekDeviceByInterfacePath(interfacePath, devices);
    uint32_t productId = 0;
    devices.getBusProperty(kProductIdProperty, &productId);
    return getCapabilitiesForProductID(productId);
}

std::string readDeviceSerialNumber(const std::string& interfacePath) {
    kzjsonconfig::internal::VOLDDeviceIteratorWithBusToken devices(kDriverInterfaceName);
    seekDeviceByInterfacePath(interfacePath, devices);
    std::string serialNumber = devices.devicePropertyBytes(kSerialNumberProperty);
    // The driver stores a text property with its terminating zero byte; the text ends before it.
    if (!serialNumber.empty() && serialNumber.back() == '\0') {
        serialNumber.pop_back();
    }
    return serialNumber;
}

const ascapsu::CapabilitiesInterface* getCapabilitiesForProductID(uint32_t productId) {
    const ascapsu::CapabilitiesInterface* capabilities =
        ascapsu::capabilitiesForProductId(ascapsu::capabilityRegistry(), productId);
    if (capabilities != nullptr) {
        return capabilities;
    }
    kzerr::ErrorBuilder error(internalSoftwareErrorInvalidProductID,
                              KZ_ERROR_LOCATION("internalSoftwareErrorInvalidProductID"));
    const std::string comment = "Invalid PID: " + localeDecimal(productId) + " , no CAPS ptr found";
    error.data().addComment(comment.c_str());
    error.raise();
}

}  // namespace kzhx6
