/*
 * Reads members of a device entry's two JSON sections and compares entries by their printed text.
 * Lookups pick the section by storage location and leave it to kzjsonlh to report missing or
 * mistyped members.
 */
#include "kzjsonconfig/DeviceEntry.h"

#include "kzjsonlh/JsonDocument.h"
#include "kzjsonlh/JsonAccess.h"

namespace kzjsonconfig {

DeviceEntry::DeviceEntry(const char* token, cJSON* persisted, cJSON* volatileSection)
    : token_(token), persisted_(persisted), volatile_(volatileSection) {}

cJSON* DeviceEntry::get(JSONStorageLocation location) const {
    switch (location) {
        case kVolatileStorage:
            return volatile_;
        case kPersistentStorage:
            return persisted_;
    }
    // Reached only for a value outside the enum, which a switch over the enum alone does not rule
    // out.
    return nullptr;
}

std::string DeviceEntry::getString(const char* key, JSONStorageLocation location) const {
    return kzjsonlh::getString(kzjsonlh::getObjectItem(get(location), key));
}

bool DeviceEntry::getBool(const char* key, JSONStorageLocation location) const {
    return kzjsonlh::getBool(kzjsonlh::getObjectItem(get(location), key));
}

boost::optional<bool> DeviceEntry::getOptionalBool(const char* key,
                                                   JSONStorageLocation location) const {
    const cJSON* section = get(location);
    // Checked first, because cJSON_GetObjectItem on a null section returns null, which would
    // otherwise read as an absent member.
    kzjsonlh::requireObject(section);
    const cJSON* member = cJSON_GetObjectItem(section, key);
    if (member == nullptr) {
        return boost::none;
    }
    return kzjsonlh::getBool(member);
}

bool operator==(const DeviceEntry& lhs, const DeviceEntry& rhs) {
    // The token is compared first, so entries with unequal tokens skip printing both trees.
    return lhs.token_ == rhs.token_ &&
           kzjsonlh::print(lhs.volatile_) == kzjsonlh::print(rhs.volatile_) &&
           kzjsonlh::print(lhs.persisted_) == kzjsonlh::print(rhs.persisted_);
}

}  // namespace kzjsonconfig
