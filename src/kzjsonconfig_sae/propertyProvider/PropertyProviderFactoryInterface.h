#pragma once

#include "kzjsonconfig_sae/propertyProvider/PropertyProviderInterface.h"

namespace kzjsonconfig_sae {

class PropertyProviderFactoryInterface {
public:
    virtual ~PropertyProviderFactoryInterface() = default;

    // A new provider tree, owned by the caller, for the item of this device token.
    virtual PropertyProviderInterface* create(const char* token) = 0;
};

}  // namespace kzjsonconfig_sae
