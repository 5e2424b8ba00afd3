/*
 * Strings the generic attribute providers into one composite, in the order the switch expert uses,
 * without its topology provider. The PXI alias factory is owned here and lent to the alias
 * provider by address. The constructor registers each member provider with the composite base
 * through add().
 */
#pragma once

#include "kzjsonconfig/AliasAttributeProvider.h"
#include "kzjsonconfig/CompositeAttributeProvider.h"
#include "kzjsonconfig/DebugSessionAttributeProvider.h"
#include "kzjsonconfig/InterfacePathAttributeProvider.h"
#include "kzjsonconfig/IsSimulatedAndIsPresentAttributeProvider.h"
#include "kzjsonconfig/PXIAliasFactory.h"
#include "kzjsonconfig/PXIAttributeProvider.h"
#include "kzjsonconfig/SerialNumberAttributeProvider.h"
#include "kzjsonconfig/UUIDAttributeProvider.h"

namespace kztest {

// The generic attribute providers strung together as the switch expert strings them, without
// its topology provider. `library` may be null (no PXI query library).
struct GenericAttributeProviders : kzjsonconfig::CompositeAttributeProvider {
    // The add() calls set the providers' order in the composite.
    explicit GenericAttributeProviders(kzqpxi::QPXILibrary* library)
        : aliasFactory(library, "Switch"), alias(&aliasFactory), pxi(library) {
        add(&alias);
        add(&simulated);
        add(&serialNumber);
        add(&uuid);
        add(&pxi);
        add(&debugSession);
        add(&interfacePath);
    }

    // Declared before `alias`, so it is constructed first and `alias` receives the address of a
    // factory that already exists.
    kzjsonconfig::PXIAliasFactory aliasFactory;
    kzjsonconfig::AliasAttributeProvider alias;
    kzjsonconfig::IsSimulatedAndIsPresentAttributeProvider simulated;
    kzjsonconfig::SerialNumberAttributeProvider serialNumber;
    kzjsonconfig::UUIDAttributeProvider uuid;
    kzjsonconfig::PXIAttributeProvider pxi;
    kzjsonconfig::DebugSessionAttributeProvider debugSession;
    kzjsonconfig::InterfacePathAttributeProvider interfacePath;
};

}  // namespace kztest
