#pragma once

#include "kzjsonconfig/GenericAttributeProviders.h"
#include "kzswitch_sae/TopologyAttributeProvider.h"

namespace kzswitch_sae {

// What every load fills in each device entry of the switch expert, in a fixed order; the
// topology comes last, when the model number is known.
class AttributeProvider : public kzjsonconfig::GenericAttributeProviders {
public:
    // The PXI query library may be null.
    AttributeProvider(kzjsonconfig::AliasFactoryInterface* aliases, kzqpxi::QPXILibrary* pxi);

private:
    TopologyAttributeProvider topology_;
};

}  // namespace kzswitch_sae
