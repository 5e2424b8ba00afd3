/*
 * Extends the defaulting provider for "simulated" and derives the volatile presence flag from it.
 */
#include "kzjsonconfig/IsSimulatedAndIsPresentAttributeProvider.h"

#include "kzjsonconfig/ConfigurationKeys.h"
#include "kzjsonlh/JsonAccess.h"

namespace kzjsonconfig {

IsSimulatedAndIsPresentAttributeProvider::IsSimulatedAndIsPresentAttributeProvider()
    : GenericFileBackedAttributeProvider<bool>(keys::simulated, false) {}

void IsSimulatedAndIsPresentAttributeProvider::provide(DeviceIteratorInterface* device,
                                                       ConfigurationData& data, cJSON* persisted,
                                                       cJSON* volatileSection) {
    // The base call runs first so that "simulated" exists before it is read below. A missing
    // member would otherwise make getBool fail.
    GenericFileBackedAttributeProvider<bool>::provide(device, data, persisted, volatileSection);
    // For example, an unreported entry with simulated true is present, while one with simulated
    // false is not.
    const bool present =
        device != nullptr || kzjsonlh::getBool(cJSON_GetObjectItem(persisted, keys::simulated));
    setMember(volatileSection, keys::is_present, kzjsonlh::createBool(present));
}

}  // namespace kzjsonconfig
