#pragma once

#include <cjson/cJSON.h>

namespace kzjsonconfig {

class ConfigurationData;
class DeviceIteratorInterface;

// Fills the two sections of a device entry while a transaction loads: once without a device for
// every stored entry, and once with the iterator on the device for every device the driver
// reports. The sections are not yet in `data`.
class AttributeProviderInterface {
public:
    virtual ~AttributeProviderInterface() = default;

    virtual void provide(DeviceIteratorInterface* device, ConfigurationData& data,
                         cJSON* persisted, cJSON* volatileSection) = 0;
};

}  // namespace kzjsonconfig
