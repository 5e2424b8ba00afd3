/*
 * Assembles the creation of a simulated module as a composite of two steps, which both work on the
 * same request, consumed-tag set and persisted section.
 */
#include "kzswitch_sae/deviceInterface/CreateNewSimulatedItem.h"

#include "kzjsonconfig_sae/deviceInterface/pxi/PXICreateNewSimulatedItem.h"
#include "kzswitch_sae/deviceInterface/TopologyCreateNewItem.h"

namespace kzswitch_sae {

CreateNewSimulatedItem::CreateNewSimulatedItem(
    const kzjsonconfig_sae::ModelNameAndModelNumberMapperInterface* mapper,
    kzjsonconfig::PXIAliasFactory* aliasFactory) {
    // The PXI step is added first and consumes the model tag that the topology step reads
    // afterwards.
    steps_.add(new kzjsonconfig_sae::PXICreateNewSimulatedItem(mapper, aliasFactory));
    steps_.add(new TopologyCreateNewItem(mapper));
}

void CreateNewSimulatedItem::create(const sysapix::PropertyBagHandle& request,
                                    const kzjsonconfig::ConfigurationData& document,
                                    std::set<uint32_t>& consumed, cJSON* persisted) {
    steps_.create(request, document, consumed, persisted);
}

}  // namespace kzswitch_sae
