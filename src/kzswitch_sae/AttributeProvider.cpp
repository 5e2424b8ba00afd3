/*
 * Sets up the generic providers with the aliases and PXI library, then appends the topology
 * provider last.
 */
#include "kzswitch_sae/AttributeProvider.h"

namespace kzswitch_sae {

AttributeProvider::AttributeProvider(kzjsonconfig::AliasFactoryInterface* aliases,
                                     kzqpxi::QPXILibrary* pxi)
    : GenericAttributeProviders(aliases, pxi) {
    add(&topology_);
}

}  // namespace kzswitch_sae
