/*
 * Keeps the persisted root, the volatile root and the token map in step. addDeviceEntry links both
 * sections into their roots and into the map, undoing earlier steps when a later one fails;
 * removeDeviceEntry unlinks all three. clone deep-copies both roots and rebuilds the map from the
 * copy. devices_ points into the persisted root and owns nothing.
 */
#include "kzjsonconfig/ConfigurationData.h"

#include <utility>

#include "kzjsonconfig/ConfigurationErrors.h"
#include "kzjsonconfig/ConfigurationKeys.h"
#include "kzjsonconfig/FileVersion.h"
#include "kzjsonlh/JsonDocument.h"
#include "kzjsonlh/JsonErrors.h"
#include "kzjsonlh/JsonAccess.h"

namespace kzjsonconfig {

namespace {

cJSON* newPersistedRoot() {
    // The holder frees the partly built root if any add throws.
    kzjsonlh::cJSONHolder root(kzjsonlh::createObject());
    kzjsonlh::addItemToObject(root.get(), keys::version, kzjsonlh::createNumber(kFormatVersion));
    kzjsonlh::addItemToObject(root.get(), keys::oldest_compatible_version,
                              kzjsonlh::createNumber(kOldestCompatibleVersion));
    kzjsonlh::addItemToObject(root.get(), keys::devices, kzjsonlh::createObject());
    return root.release();
}

// Tokens are exact, so sections are matched by the exact member name: a case-blind lookup would
// pair "a" with the section of "A".
cJSON* exactMember(const cJSON* object, const char* name) {
    cJSON* member = cJSON_GetObjectItemCaseSensitive(object, name);
    if (member == nullptr) {
        // A missing member raises, and clone passes that failure on for a device without a
        // volatile section.
        kzjsonlh::raiseMemberNotFound();
    }
    return member;
}

// Unlinks a member that the caller found by pointer and frees it.
void deleteMember(cJSON* object, cJSON* member) {
    cJSON_Delete(cJSON_DetachItemViaPointer(object, member));
}

}  // namespace

ConfigurationData::ConfigurationData()
    : ConfigurationData(kzjsonlh::cJSONHolder(newPersistedRoot()),
                        kzjsonlh::cJSONHolder(kzjsonlh::createObject())) {}

ConfigurationData::ConfigurationData(kzjsonlh::cJSONHolder&& persisted,
                                     kzjsonlh::cJSONHolder&& volatileRoot)
    : persisted_(std::move(persisted)), volatile_(std::move(volatileRoot)) {
    // The persisted root must hold a "devices" object; the default constructor always builds one.
    devices_ = kzjsonlh::getObjectItem(persisted_.get(), keys::devices);
    kzjsonlh::requireObject(devices_);
}

ConfigurationData::~ConfigurationData() = default;

std::unique_ptr<ConfigurationData> ConfigurationData::clone() const {
    std::unique_ptr<ConfigurationData> copy(
        new ConfigurationData(kzjsonlh::cJSONHolder(kzjsonlh::duplicate(persisted_.get())),
                              kzjsonlh::cJSONHolder(kzjsonlh::duplicate(volatile_.get()))));
    const cJSON* device = nullptr;
    // The rebuilt entries point into the copy's own trees, and emplace keeps the first of a
    // repeated token.
    cJSON_ArrayForEach(device, copy->devices_) {
        cJSON* volatileSection = exactMember(copy->volatile_.get(), device->string);
        copy->entries_.emplace(device->string,
                               boost::shared_ptr<DeviceEntry>(new DeviceEntry(
                                   device->string, const_cast<cJSON*>(device), volatileSection)));
    }
    return copy;
}

DeviceEntry* ConfigurationData::findDeviceEntry(const char* token) const {
    const auto found = entries_.find(token);
    return found != entries_.end() ? found->second.get() : nullptr;
}

DeviceEntry* ConfigurationData::getDeviceEntry(const char* token) {
    DeviceEntry* entry = findDeviceEntry(token);
    if (entry == nullptr) {
        raiseDeviceEntryNotFound(token);
    }
    return entry;
}

const DeviceEntry* ConfigurationData::getDeviceEntry(const char* token) const {
    // const is cast away to share the lookup and its error; the data is not changed.
    return const_cast<ConfigurationData*>(this)->getDeviceEntry(token);
}

void ConfigurationData::addDeviceEntry(const char* token, cJSON* persisted,
                                       cJSON* volatileSection) {
    // The holders take ownership at once, so both sections are freed when the token is already in
    // use.
    kzjsonlh::cJSONHolder persistedHolder(persisted);
    kzjsonlh::cJSONHolder volatileHolder(volatileSection);
    if (entries_.count(token) != 0) {
        raiseTokenCollision(token);
    }
    // The entry keeps raw pointers to the sections; they stay valid because the sections
    // themselves are linked into the roots, not copies of them.
    boost::shared_ptr<DeviceEntry> entry(new DeviceEntry(token, persisted, volatileSection));
    kzjsonlh::addItemToObject(devices_, token, persistedHolder.release());
    // On failure each link is undone in reverse: a failed map insert removes the volatile member,
    // and any failure after the first link removes the persisted one.
    try {
        kzjsonlh::addItemToObject(volatile_.get(), token, volatileHolder.release());
        try {
            entries_.emplace(token, std::move(entry));
        } catch (...) {
            deleteMember(volatile_.get(), volatileSection);
            throw;
        }
    } catch (...) {
        deleteMember(devices_, persisted);
        throw;
    }
}

void ConfigurationData::removeDeviceEntry(const char* token) {
    const auto found = entries_.find(token);
    if (found == entries_.end()) {
        raiseDeviceEntryNotFound(token);
    }
    // Moving the shared_ptr into a local keeps the entry alive after the erase, so its section
    // pointers can still be read for deletion.
    const boost::shared_ptr<DeviceEntry> entry = std::move(found->second);
    entries_.erase(found);
    deleteMember(devices_, entry->get(kPersistentStorage));
    deleteMember(volatile_.get(), entry->get(kVolatileStorage));
}

cJSON* ConfigurationData::section(JSONStorageLocation location) const {
    switch (location) {
        case kVolatileStorage:
            return volatile_.get();
        case kPersistentStorage:
            return devices_;
    }
    // Reached only for a value outside the enumerators.
    return nullptr;
}

}  // namespace kzjsonconfig
