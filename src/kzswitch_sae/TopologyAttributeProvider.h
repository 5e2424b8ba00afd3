#pragma once

#include <boost/noncopyable.hpp>

#include "kzjsonconfig/AttributeProviderInterface.h"

namespace kzswitch_sae {

// Gives a module without a configured topology its model's default one, once; a stored value is
// never changed. A module of no known model gets no member, so that a later load that knows the
// model fills it in.
class TopologyAttributeProvider : public kzjsonconfig::AttributeProviderInterface,
                                  private boost::noncopyable {
public:
    // The model is the device's product ID, or without a device the stored model number.
    void provide(kzjsonconfig::DeviceIteratorInterface* device, kzjsonconfig::ConfigurationData& data,
                 cJSON* persisted, cJSON* volatileSection) override;
};

}  // namespace kzswitch_sae
