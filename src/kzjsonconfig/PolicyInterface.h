#pragma once

#include <cjson/cJSON.h>

namespace kzjsonconfig {

class ConfigurationData;
class DeviceEntry;

// Whether a device entry may be added to or removed from the configuration. The check forms
// raise the refusal as kzerr::Exception.
class PolicyInterface {
public:
    virtual ~PolicyInterface() = default;

    virtual bool canAdd(const char* token, const cJSON* persisted, const cJSON* volatileSection,
                        const ConfigurationData& data) = 0;
    virtual void checkCanAdd(const char* token, const cJSON* persisted,
                             const cJSON* volatileSection, const ConfigurationData& data) = 0;
    virtual bool canRemove(const DeviceEntry& entry) = 0;
    virtual void checkCanRemove(const DeviceEntry& entry) = 0;
};

}  // namespace kzjsonconfig
