/*
 * Adds a factory-made alias to the persisted section of a device that has none; the volatile
 * section is ignored.
 */
#include "kzjsonconfig/AliasAttributeProvider.h"

#include "kzjsonconfig/AliasFactoryInterface.h"
#include "kzjsonconfig/ConfigurationKeys.h"
#include "kzjsonconfig/SectionMember.h"
#include "kzjsonlh/JsonDocument.h"

namespace kzjsonconfig {

void AliasAttributeProvider::provide(DeviceIteratorInterface* device, ConfigurationData& data,
                                     cJSON* persisted, cJSON* /*volatileSection*/) {
    if (device == nullptr || hasMember(persisted, keys::alias)) {
        return;
    }
    // The factory is called only after both checks pass, so it never replaces an alias that is
    // already present.
    addMember(persisted, keys::alias, kzjsonlh::createString(factory_->createAlias(device, data)));
}

}  // namespace kzjsonconfig
