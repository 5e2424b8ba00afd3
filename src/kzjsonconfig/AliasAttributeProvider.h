#pragma once

#include <boost/noncopyable.hpp>

#include "kzjsonconfig/AttributeProviderInterface.h"

namespace kzjsonconfig {

class AliasFactoryInterface;

// Gives a reported device without an "alias" one from the factory. Stored entries and any alias
// already there (in whatever letter case its name is written) are left alone.
class AliasAttributeProvider : public AttributeProviderInterface, private boost::noncopyable {
public:
    // The factory is not owned.
    explicit AliasAttributeProvider(AliasFactoryInterface* factory) : factory_(factory) {}

    void provide(DeviceIteratorInterface* device, ConfigurationData& data, cJSON* persisted,
                 cJSON* volatileSection) override;

private:
    AliasFactoryInterface* factory_;
};

}  // namespace kzjsonconfig
