#pragma once

#include <boost/noncopyable.hpp>

#include "kzjsonconfig/AttributeProviderInterface.h"

namespace kzjsonconfig {

// Persisted "serial_number": the driver's device property "serialNumber" of a reported device,
// replacing what was stored; "" for a stored entry that has none.
class SerialNumberAttributeProvider : public AttributeProviderInterface,
                                      private boost::noncopyable {
public:
    SerialNumberAttributeProvider() = default;

    void provide(DeviceIteratorInterface* device, ConfigurationData& data, cJSON* persisted,
                 cJSON* volatileSection) override;
};

}  // namespace kzjsonconfig
