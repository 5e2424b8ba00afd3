/*
 * Fills the volatile interface path of an entry from the device iterator at each load.
 */
#include "kzjsonconfig/InterfacePathAttributeProvider.h"

#include "kzjsonconfig/ConfigurationKeys.h"
#include "kzjsonconfig/DeviceIteratorInterface.h"
#include "kzjsonconfig/SectionMember.h"
#include "kzjsonlh/JsonDocument.h"

namespace kzjsonconfig {

void InterfacePathAttributeProvider::provide(DeviceIteratorInterface* device,
                                             ConfigurationData& /*data*/, cJSON* /*persisted*/,
                                             cJSON* volatileSection) {
    // A null device, meaning an entry with no reported hardware, still gets the member as an empty
    // string. Every entry that passes through this provider therefore carries it.
    addMember(volatileSection, keys::interface_path,
              kzjsonlh::createString(device != nullptr ? device->interfacePath() : std::string()));
}

}  // namespace kzjsonconfig
