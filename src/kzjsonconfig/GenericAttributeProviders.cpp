/*
 * Registers each provider with the composite in declaration order. Only the alias and PXI
 * providers are handed the factory and the library.
 */
#include "kzjsonconfig/GenericAttributeProviders.h"

namespace kzjsonconfig {

GenericAttributeProviders::GenericAttributeProviders(AliasFactoryInterface* aliases,
                                                     kzqpxi::QPXILibrary* pxi)
    : alias_(aliases), pxi_(pxi) {
    add(&alias_);
    add(&simulatedAndPresent_);
    add(&serialNumber_);
    add(&uuid_);
    add(&pxi_);
    add(&debugSession_);
    add(&interfacePath_);
}

}  // namespace kzjsonconfig
