#include "kzswitch_sae/AttributeProvider.h"

namespace kzswitch_sae {

AttributeProvider::AttributeProvider(kzjsonconfig::AliasFactoryInterface* aliases,
                                     kzqpxi::QPXILibrary* pxi)
    : alias_(aliases), pxi_(pxi) {
    for (kzjsonconfig::AttributeProviderInterface* child :
         {static_cast<kzjsonconfig::AttributeProviderInterface*>(&alias_),
          static_cast<kzjsonconfig::AttributeProviderInterface*>(&simulatedAndPresent_),
          static_cast<kzjsonconfig::AttributeProviderInterface*>(&serialNumber_),
          static_cast<kzjsonconfig::AttributeProviderInterface*>(&uuid_),
          static_cast<kzjsonconfig::AttributeProviderInterface*>(&pxi_),
          static_cast<kzjsonconfig::AttributeProviderInterface*>(&debugSession_),
          static_cast<kzjsonconfig::AttributeProviderInterface*>(&interfacePath_),
          static_cast<kzjsonconfig::AttributeProviderInterface*>(&topology_)}) {
        add(child);
    }
}

}  // namespace kzswitch_sae
