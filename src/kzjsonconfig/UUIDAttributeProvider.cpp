/*
 * Gives each persisted entry a stable identifier, generated only when the member is absent, so
 * later calls for the same entry leave it unchanged.
 */
#include "kzjsonconfig/UUIDAttributeProvider.h"

#include <string>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include "kzjsonconfig/ConfigurationKeys.h"
#include "kzjsonconfig/SectionMember.h"
#include "kzjsonlh/JsonDocument.h"

namespace kzjsonconfig {

void UUIDAttributeProvider::provide(DeviceIteratorInterface* /*device*/,
                                    ConfigurationData& /*data*/, cJSON* persisted,
                                    cJSON* /*volatileSection*/) {
    if (hasMember(persisted, keys::uuid)) {
        return;
    }
    boost::uuids::random_generator generator;
    // Boost's to_string gives 36 lower-case hex-and-dash characters; with the braces the stored
    // text is 38.
    addMember(persisted, keys::uuid,
              kzjsonlh::createString("{" + boost::uuids::to_string(generator()) + "}"));
}

}  // namespace kzjsonconfig
