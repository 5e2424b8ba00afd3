/*
 * Fills a device entry's PCI attributes from the device's bus properties. The identity numbers go
 * to the persisted section, and the location and link widths go to the volatile section. provide
 * runs identity and then location. Both steps are virtual, so a subclass can build on them. A null
 * device gives identity numbers of 0 and a location of 0, 0, 0, -1, -1.
 */
#include "kzjsonconfig/PCIAttributeProvider.h"

#include <boost/numeric/conversion/cast.hpp>

#include "kzjsonconfig/ConfigurationKeys.h"
#include "kzjsonconfig/DeviceIteratorInterface.h"
#include "kzjsonconfig/SectionMember.h"
#include "kzjsonlh/JsonAccess.h"
#include "kzjsonlh/JsonDocument.h"

namespace kzjsonconfig {
namespace {

// Starts at 0, so the result is defined even when getBusProperty does not write it.
uint32_t busNumber(DeviceIteratorInterface& device, const char* name) {
    uint32_t value = 0;
    device.getBusProperty(name, &value);
    return value;
}

}  // namespace

PCILocation readPCILocation(DeviceIteratorInterface& device) {
    PCILocation location;
    location.bus = busNumber(device, "pciBusNumber");
    location.device = busNumber(device, "pciDeviceNumber");
    location.function = busNumber(device, "pciFunctionNumber");
    return location;
}

void PCIAttributeProvider::provide(DeviceIteratorInterface* device, ConfigurationData& /*data*/,
                                   cJSON* persisted, cJSON* volatileSection) {
    provideIdentity(device, persisted);
    provideLocation(device, volatileSection);
}

void PCIAttributeProvider::provideIdentity(DeviceIteratorInterface* device, cJSON* persisted) {
    const bool hasDeviceId = hasMember(persisted, keys::device_id);
    const bool hasSubsystemId = hasMember(persisted, keys::subsystem_id);
    // When both identity members are stored, the device is not read at all and the stored values
    // stay.
    if (hasDeviceId && hasSubsystemId) {
        return;
    }
    uint32_t deviceId = 0;
    uint32_t subsystemId = 0;
    // Without a device, any missing identity member is stored as 0.
    if (device != nullptr) {
        deviceId = busNumber(*device, "pciDeviceID");
        subsystemId = busNumber(*device, "pciSubsystemID");
    }
    // A lone stored member is kept, so that the entry never holds a name twice.
    if (!hasDeviceId) {
        addMember(persisted, keys::device_id, kzjsonlh::createNumber(deviceId));
    }
    if (!hasSubsystemId) {
        addMember(persisted, keys::subsystem_id, kzjsonlh::createNumber(subsystemId));
    }
}

void PCIAttributeProvider::provideLocation(DeviceIteratorInterface* device,
                                           cJSON* volatileSection) {
    PCILocation location;
    // -1 marks an unknown width and is kept when there is no device.
    int32_t linkWidth = -1;
    int32_t maxLinkWidth = -1;
    if (device != nullptr) {
        location = readPCILocation(*device);
        const uint32_t width = busNumber(*device, "pcieLinkWidth");
        const uint32_t maxWidth = busNumber(*device, "pcieMaxLinkWidth");
        // numeric_cast throws positive_overflow instead of wrapping. Without it, 4294967295 would
        // turn into -1 and look the same as an unknown width.
        linkWidth = boost::numeric_cast<int32_t>(width);
        maxLinkWidth = boost::numeric_cast<int32_t>(maxWidth);
    }
    // The volatile members are written on every call, whether or not they already exist, unlike
    // the identity members.
    kzjsonlh::setUInt32Member(volatileSection, keys::pci_bus, location.bus);
    kzjsonlh::setUInt32Member(volatileSection, keys::pci_device, location.device);
    kzjsonlh::setUInt32Member(volatileSection, keys::pci_function, location.function);
    kzjsonlh::setInt32Member(volatileSection, keys::pci_link_width, linkWidth);
    kzjsonlh::setInt32Member(volatileSection, keys::pci_max_link_width, maxLinkWidth);
}

}  // namespace kzjsonconfig
