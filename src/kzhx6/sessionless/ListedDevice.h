#pragma once

#include <memory>

#include "capabilities/CapabilitiesInterface.h"
#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_kzhx6.h"

namespace kzhx6 {

// A module that the driver lists, opened for one call: its model and its open device, closed
// when the object goes.
struct ListedDevice {
    const ascapsu::CapabilitiesInterface* capabilities = nullptr;
    std::unique_ptr<iInterfaceProxy_kzhx6> proxy;
};

// Opens the module of a caller's interface path. The path is checked against the driver's
// device list before any file is opened, so a path that names no listed module never reaches
// the file system. Null: KZHX6_ERR_NULL_POINTER; over 256 characters:
// KZHX6_ERR_INVALID_RESOURCE_DESCRIPTOR; not listed: 0xBFFA5042; a product ID of no model:
// 0xBFFA5045; listed but not opening: KZHX6_ERR_INVALID_RESOURCE_DESCRIPTOR.
ListedDevice openListedDevice(const char* interfacePath);

}  // namespace kzhx6
