/*
 * Fills a device entry's persisted serial number. A reported device overwrites whatever was stored
 * with the driver's current value. A stored entry with no device keeps its member, or gets an
 * empty string when it has none.
 */
#include "kzjsonconfig/SerialNumberAttributeProvider.h"

#include <string>

#include "kzjsonconfig/ConfigurationKeys.h"
#include "kzjsonconfig/DeviceIteratorInterface.h"
#include "kzjsonconfig/SectionMember.h"
#include "kzjsonlh/JsonDocument.h"

namespace kzjsonconfig {

void SerialNumberAttributeProvider::provide(DeviceIteratorInterface* device,
                                            ConfigurationData& /*data*/, cJSON* persisted,
                                            cJSON* /*volatileSection*/) {
    if (device != nullptr) {
        std::string serialNumber;
        device->getDeviceProperty("serialNumber", serialNumber);
        setMember(persisted, keys::serial_number, kzjsonlh::createString(serialNumber));
    } else if (!hasMember(persisted, keys::serial_number)) {
        addMember(persisted, keys::serial_number, kzjsonlh::createString(""));
    }
}

}  // namespace kzjsonconfig
