#pragma once

#include "kzjsonconfig/GenericFileBackedAttributeProvider.h"

namespace kzjsonconfig {

// Persisted "simulated" (false when missing) and volatile "is_present": true for a reported
// device, else the stored "simulated", which must then be a JSON bool (-52004).
class IsSimulatedAndIsPresentAttributeProvider : public GenericFileBackedAttributeProvider<bool> {
public:
    IsSimulatedAndIsPresentAttributeProvider();

    void provide(DeviceIteratorInterface* device, ConfigurationData& data, cJSON* persisted,
                 cJSON* volatileSection) override;
};

}  // namespace kzjsonconfig
