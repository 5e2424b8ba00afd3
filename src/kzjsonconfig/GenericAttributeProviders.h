#pragma once

#include "kzjsonconfig/AliasAttributeProvider.h"
#include "kzjsonconfig/CompositeAttributeProvider.h"
#include "kzjsonconfig/DebugSessionAttributeProvider.h"
#include "kzjsonconfig/InterfacePathAttributeProvider.h"
#include "kzjsonconfig/IsSimulatedAndIsPresentAttributeProvider.h"
#include "kzjsonconfig/PXIAttributeProvider.h"
#include "kzjsonconfig/SerialNumberAttributeProvider.h"
#include "kzjsonconfig/UUIDAttributeProvider.h"

namespace kzjsonconfig {

// The providers every device entry gets at each load, in their fixed order: alias, presence,
// serial number, uuid, PXI place, debug session, interface path. A switch expert adds its own
// providers after these.
class GenericAttributeProviders : public CompositeAttributeProvider {
public:
    // Neither is owned; the PXI query library may be null.
    GenericAttributeProviders(AliasFactoryInterface* aliases, kzqpxi::QPXILibrary* pxi);

private:
    AliasAttributeProvider alias_;
    IsSimulatedAndIsPresentAttributeProvider simulatedAndPresent_;
    SerialNumberAttributeProvider serialNumber_;
    UUIDAttributeProvider uuid_;
    PXIAttributeProvider pxi_;
    DebugSessionAttributeProvider debugSession_;
    InterfacePathAttributeProvider interfacePath_;
};

}  // namespace kzjsonconfig
