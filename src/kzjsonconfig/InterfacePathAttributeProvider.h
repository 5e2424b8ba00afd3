#pragma once

#include <boost/noncopyable.hpp>

#include "kzjsonconfig/AttributeProviderInterface.h"

namespace kzjsonconfig {

// Adds the volatile "interface_path": the driver's path of a reported device, "" otherwise.
class InterfacePathAttributeProvider : public AttributeProviderInterface,
                                       private boost::noncopyable {
public:
    InterfacePathAttributeProvider() = default;

    void provide(DeviceIteratorInterface* device, ConfigurationData& data, cJSON* persisted,
                 cJSON* volatileSection) override;
};

}  // namespace kzjsonconfig
