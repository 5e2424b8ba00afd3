#pragma once

#include <cstdint>

#include <boost/noncopyable.hpp>

#include "kzjsonconfig/AttributeProviderInterface.h"

namespace kzjsonconfig {

// The PCI bus, device and function numbers of a reported device.
struct PCILocation {
    uint32_t bus = 0;
    uint32_t device = 0;
    uint32_t function = 0;
};

// Reads "pciBusNumber", "pciDeviceNumber" and "pciFunctionNumber", in that order.
PCILocation readPCILocation(DeviceIteratorInterface& device);

// The PCI identity into the persisted section ("device_id", "subsystem_id", kept once both are
// there) and the PCI location into the volatile one ("pci_bus", "pci_device", "pci_function",
// "pci_link_width", "pci_max_link_width"; 0, 0, 0, -1, -1 without a device).
class PCIAttributeProvider : public AttributeProviderInterface, private boost::noncopyable {
public:
    PCIAttributeProvider() = default;

    void provide(DeviceIteratorInterface* device, ConfigurationData& data, cJSON* persisted,
                 cJSON* volatileSection) override;
    virtual void provideIdentity(DeviceIteratorInterface* device, cJSON* persisted);
    // A link width above 2147483647 raises boost::numeric::positive_overflow.
    virtual void provideLocation(DeviceIteratorInterface* device, cJSON* volatileSection);
};

}  // namespace kzjsonconfig
