#pragma once

#include <boost/noncopyable.hpp>

#include "kzjsonconfig_sae/deviceInterface/CompositeCreateNewItem.h"

namespace kzjsonconfig {
class PXIAliasFactory;
}
namespace kzjsonconfig_sae {
class ModelNameAndModelNumberMapperInterface;
}

namespace kzswitch_sae {

// The creation of a simulated switch module: its PXI identity first, then its topology.
class CreateNewSimulatedItem : public kzjsonconfig_sae::CreateNewItemInterface,
                               private boost::noncopyable {
public:
    // Neither is owned; both outlive the chain.
    CreateNewSimulatedItem(const kzjsonconfig_sae::ModelNameAndModelNumberMapperInterface* mapper,
                           kzjsonconfig::PXIAliasFactory* aliasFactory);

    void create(const sysapix::PropertyBagHandle& request,
                const kzjsonconfig::ConfigurationData& document, std::set<uint32_t>& consumed,
                cJSON* persisted) override;

private:
    kzjsonconfig_sae::CompositeCreateNewItem steps_;
};

}  // namespace kzswitch_sae
