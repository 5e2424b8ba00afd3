#pragma once

#include <boost/noncopyable.hpp>

#include "kzjsonconfig_sae/deviceInterface/CreateNewItemInterface.h"

namespace kzjsonconfig_sae {
class ModelNameAndModelNumberMapperInterface;
}

namespace kzswitch_sae {

// The configured topology of a new simulated module: the requested one, which must be one of its
// model's topology names exactly, or the model's default.
class TopologyCreateNewItem : public kzjsonconfig_sae::CreateNewItemInterface,
                              private boost::noncopyable {
public:
    // The mapper is not owned and outlives the step.
    explicit TopologyCreateNewItem(
        const kzjsonconfig_sae::ModelNameAndModelNumberMapperInterface* mapper)
        : mapper_(mapper) {}

    void create(const sysapix::PropertyBagHandle& request,
                const kzjsonconfig::ConfigurationData& document, std::set<uint32_t>& consumed,
                cJSON* persisted) override;

private:
    const kzjsonconfig_sae::ModelNameAndModelNumberMapperInterface* mapper_;
};

}  // namespace kzswitch_sae
