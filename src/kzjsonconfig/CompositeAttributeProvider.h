#pragma once

#include <vector>

#include <boost/noncopyable.hpp>

#include "kzjsonconfig/CompositeAttributeProviderInterface.h"

namespace kzjsonconfig {

// Runs its children in the order they were added, with the same arguments; the first exception
// ends the call. The children are not owned.
class CompositeAttributeProvider : public CompositeAttributeProviderInterface,
                                   private boost::noncopyable {
public:
    CompositeAttributeProvider() = default;

    void provide(DeviceIteratorInterface* device, ConfigurationData& data, cJSON* persisted,
                 cJSON* volatileSection) override;
    void add(AttributeProviderInterface* child) override;

private:
    std::vector<AttributeProviderInterface*> children_;
};

}  // namespace kzjsonconfig
