#pragma once

#include "kzjsonconfig/AttributeProviderInterface.h"

namespace kzjsonconfig {

// Gives an entry without a "uuid" a new random one, braced and in lower case
// ("{0f8fad5b-d9cb-469f-a165-70867728950e}"); a stored member is kept whatever it holds.
class UUIDAttributeProvider : public AttributeProviderInterface {
public:
    void provide(DeviceIteratorInterface* device, ConfigurationData& data, cJSON* persisted,
                 cJSON* volatileSection) override;
};

}  // namespace kzjsonconfig
