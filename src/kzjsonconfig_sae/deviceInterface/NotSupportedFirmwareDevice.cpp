/*
 * Implements the not-supported firmware device's operations that are not inline in its header,
 * each raising sysapix::NotImplException whatever its arguments, and the factory that hands out
 * such devices.
 */
#include "kzjsonconfig_sae/deviceInterface/NotSupportedFirmwareDevice.h"

#include "sysapix/HResultException.h"

namespace kzjsonconfig_sae {

std::string NotSupportedFirmwareDevice::getFirmwareInfo(bool, uint32_t) {
    throw sysapix::NotImplException(SYSAPIX_SOURCE_LOCATION());
}

int32_t NotSupportedFirmwareDevice::updateFromImage(const std::string&, bool, const std::string&,
                                                    const std::vector<uint8_t>&, int32_t) {
    throw sysapix::NotImplException(SYSAPIX_SOURCE_LOCATION());
}

void NotSupportedFirmwareDevice::updateToVersion(const std::string&, bool, const std::string&) {
    throw sysapix::NotImplException(SYSAPIX_SOURCE_LOCATION());
}

int32_t NotSupportedFirmwareDevice::applyText(const std::string&) {
    throw sysapix::NotImplException(SYSAPIX_SOURCE_LOCATION());
}

int32_t NotSupportedFirmwareDevice::queryText(const std::string&, int32_t*, std::string*) {
    throw sysapix::NotImplException(SYSAPIX_SOURCE_LOCATION());
}

// The token is ignored; each call makes a new device that the caller owns until destroy deletes
// it.
FirmwareDeviceInterface* NotSupportedFirmwareDeviceFactory::create(const char* const&) {
    return new NotSupportedFirmwareDevice();
}

}  // namespace kzjsonconfig_sae
