/*
 * Renames a device entry's persisted alias, optionally moving a clashing alias out of the way
 * first. The name is checked before any lookup. Next the first entry holding the wanted alias is
 * found, and if it is another entry it gets a unique variant. Only then is the renamed entry
 * updated, so the two never end up sharing an alias.
 */
#include "kzjsonconfig/SimpleRenamer.h"

#include <new>
#include <string>
#include <vector>

#include "errors/Exception.h"
#include "errors/ScopedStatus.h"
#include "kzjsonconfig/CaselessText.h"
#include "kzjsonconfig/CheckName.h"
#include "kzjsonconfig/ConfigurationData.h"
#include "kzjsonconfig/ConfigurationErrors.h"
#include "kzjsonconfig/ConfigurationKeys.h"
#include "kzjsonconfig/NameRules.h"
#include "kzjsonlh/JsonDocument.h"
#include "kzjsonlh/JsonAccess.h"

namespace kzjsonconfig {

namespace {

// Replaces an existing string member by a new string under the member's own name.
void replaceAlias(DeviceEntry& entry, const std::string& alias) {
    cJSON* section = entry.get(kPersistentStorage);
    const cJSON* member = kzjsonlh::getObjectItem(section, keys::alias);
    kzjsonlh::cJSONHolder value(kzjsonlh::createString(alias));
    // Replacing under the found member's own key keeps the key's spelling as stored, even when it
    // differs in case from keys::alias.
    if (!cJSON_ReplaceItemInObjectCaseSensitive(section, member->string, value.get())) {
        throw std::bad_alloc();
    }
    value.release();
}

}  // namespace

DeviceEntry* SimpleRenamer::rename(const char* token, const char* newAlias, bool moveOtherAlias) {
    {
        kzerr::ScopedStatus status;
        kzcheckname::checkName(newAlias, false, status);
        if (status.isError()) {
            kzerr::throwStatus(std::move(status));
        }
    }
    DeviceEntry* entry = data_->getDeviceEntry(token);

    const std::string wanted(newAlias);
    DeviceEntry* other = nullptr;
    for (const auto& candidate : data_->deviceEntries()) {
        const std::string alias = candidate.second->getString(keys::alias, kPersistentStorage);
        // Only the first entry whose alias matches without case is kept.
        if (other == nullptr && equalsIgnoringCase(alias, wanted)) {
            other = candidate.second.get();
        }
    }

    DeviceEntry* moved = nullptr;
    // When the match is the entry itself, only the case of its alias changes and nothing is moved.
    if (other != nullptr && other != entry) {
        if (!moveOtherAlias) {
            raiseAliasCollision(newAlias);
        }
        // Collected before any change, so the list still holds the other entry's current alias,
        // which is the wanted one.
        const std::vector<std::string> inUse =
            collectStrings(keys::alias, kPersistentStorage, *data_);
        replaceAlias(*other, makeUniqueName(
                                 inUse, suffixCandidate(other->getString(keys::alias,
                                                                         kPersistentStorage))));
        moved = other;
    }
    replaceAlias(*entry, wanted);
    return moved;
}

}  // namespace kzjsonconfig
