#pragma once

#include "kzjsonconfig/GenericAttributeProviders.h"
#include "kzjsonconfig/PXIAliasFactory.h"

namespace kztest {

// Holds the alias factory ahead of the providers that use it.
struct SwitchAliasFactory {
    explicit SwitchAliasFactory(kzqpxi::QPXILibrary* library) : aliasFactory(library, "Switch") {}
    kzjsonconfig::PXIAliasFactory aliasFactory;
};

// The generic attribute providers as the switch expert strings them, without its topology
// provider. `library` may be null (no PXI query library).
struct GenericAttributeProviders : SwitchAliasFactory, kzjsonconfig::GenericAttributeProviders {
    explicit GenericAttributeProviders(kzqpxi::QPXILibrary* library)
        : SwitchAliasFactory(library),
          kzjsonconfig::GenericAttributeProviders(&aliasFactory, library) {}
};

}  // namespace kztest
