#pragma once

#include <cstdint>
#include <string>

#include "capabilities/CapabilitiesInterface.h"
#include "kzjsonconfig/DeviceIteratorInterface.h"

namespace kzhx6 {

// The driver interface under which the modules are enumerated.
inline constexpr char kDriverInterfaceName[] = "kzhx6_driver_kzhx6";

// Identity questions about a module named by its interface path. Every failure is thrown as
// kzerr::Exception; errors of the enumeration itself pass through unchanged. Each call makes
// its own device iterator and releases it before returning.

// Advances the iterator to the device whose interface path equals the path byte for byte,
// passing over entries whose path cannot be read; 0xBFFA5042 when none does.
void seekDeviceByInterfacePath(const std::string& interfacePath,
                               kzjsonconfig::DeviceIteratorInterface& devices);

// The model of the module, by its bus property "pciSubsystemID". Never null.
const ascapsu::CapabilitiesInterface* getCapabilitiesForDevice(const std::string& interfacePath);

// The module's device property "serialNumber" as the driver stores it, without the zero byte
// that ends a text property.
std::string readDeviceSerialNumber(const std::string& interfacePath);

// The model with this product ID; 0xBFFA5045 for any other value. Never null.
const ascapsu::CapabilitiesInterface* getCapabilitiesForProductID(uint32_t productId);

}  // namespace kzhx6
