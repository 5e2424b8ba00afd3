#pragma once

#include <boost/noncopyable.hpp>

#include "kzjsonconfig_sae/deviceInterface/CreateNewItemInterface.h"

namespace kzjsonconfig {
class PXIAliasFactory;
}

namespace kzjsonconfig_sae {

class ModelNameAndModelNumberMapperInterface;

// The identity and PXI place of a new simulated module: simulated, vendor, model, chassis, slot
// and alias, written as the entry's first seven members.
class PXICreateNewSimulatedItem : public CreateNewItemInterface, private boost::noncopyable {
public:
    // Neither is owned; both outlive the step.
    PXICreateNewSimulatedItem(const ModelNameAndModelNumberMapperInterface* mapper,
                              kzjsonconfig::PXIAliasFactory* aliasFactory)
        : mapper_(mapper), aliasFactory_(aliasFactory) {}

    void create(const sysapix::PropertyBagHandle& request,
                const kzjsonconfig::ConfigurationData& document, std::set<uint32_t>& consumed,
                cJSON* persisted) override;

private:
    const ModelNameAndModelNumberMapperInterface* mapper_;
    // Given by the factory; the simulated creation does not use it.
    [[maybe_unused]] kzjsonconfig::PXIAliasFactory* aliasFactory_;
};

}  // namespace kzjsonconfig_sae
