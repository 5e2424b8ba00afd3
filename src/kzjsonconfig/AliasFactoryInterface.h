#pragma once

#include <string>

namespace kzjsonconfig {

class ConfigurationData;
class DeviceIteratorInterface;

// Makes the alias of a device that the driver reports and that has none yet.
class AliasFactoryInterface {
public:
    virtual ~AliasFactoryInterface() = default;

    virtual std::string createAlias(const DeviceIteratorInterface* device,
                                    const ConfigurationData& data) = 0;
};

}  // namespace kzjsonconfig
