#pragma once

#include "kzjsonconfig/AliasAttributeProvider.h"
#include "kzjsonconfig/CompositeAttributeProvider.h"
#include "kzjsonconfig/DebugSessionAttributeProvider.h"
#include "kzjsonconfig/InterfacePathAttributeProvider.h"
#include "kzjsonconfig/IsSimulatedAndIsPresentAttributeProvider.h"
#include "kzjsonconfig/PXIAttributeProvider.h"
#include "kzjsonconfig/SerialNumberAttributeProvider.h"
#include "kzjsonconfig/UUIDAttributeProvider.h"
#include "kzswitch_sae/TopologyAttributeProvider.h"

namespace kzswitch_sae {

// What every load fills in each device entry of the switch expert, in a fixed order; the
// topology comes last, when the model number is known.
class AttributeProvider : public kzjsonconfig::CompositeAttributeProvider {
public:
    // The PXI query library may be null.
    AttributeProvider(kzjsonconfig::AliasFactoryInterface* aliases, kzqpxi::QPXILibrary* pxi);

private:
    kzjsonconfig::AliasAttributeProvider alias_;
    kzjsonconfig::IsSimulatedAndIsPresentAttributeProvider simulatedAndPresent_;
    kzjsonconfig::SerialNumberAttributeProvider serialNumber_;
    kzjsonconfig::UUIDAttributeProvider uuid_;
    kzjsonconfig::PXIAttributeProvider pxi_;
    kzjsonconfig::DebugSessionAttributeProvider debugSession_;
    kzjsonconfig::InterfacePathAttributeProvider interfacePath_;
    TopologyAttributeProvider topology_;
};

}  // namespace kzswitch_sae
