/*
 * Decides whether device entries may join or leave the configuration. Both add forms run the same
 * ordered checks through addRefusal, so canAdd and checkCanAdd agree on every input. The check
 * form turns the first refusal into its raised error, with the alias read during the check passed
 * back so the collision error can name it. Removal is allowed for absent devices and for present
 * ones that are simulated.
 */
#include "kzjsonconfig/SimplePolicy.h"

#include <string>

#include "kzjsonconfig/ConfigurationData.h"
#include "kzjsonconfig/ConfigurationErrors.h"
#include "kzjsonconfig/ConfigurationKeys.h"
#include "kzjsonconfig/NameRules.h"
#include "kzjsonlh/JsonAccess.h"

namespace kzjsonconfig {

namespace {

// kNone means every rule passed; each other value names the first rule broken.
enum class Refusal { kNone, kTokenCollision, kNotSimulated, kNotAccessible, kAliasCollision };

bool boolMember(const cJSON* section, const char* key) {
    return kzjsonlh::getBool(kzjsonlh::getObjectItem(section, key));
}

// The first rule that the new entry breaks, in the order the rules are checked.
Refusal addRefusal(int32_t aliasMode, const char* token, const cJSON* persisted,
                   const cJSON* volatileSection, const ConfigurationData& data,
                   std::string& alias) {
    // The token is checked first, so an entry with a taken token is refused as a collision even
    // when it is also not simulated.
    if (data.findDeviceEntry(token) != nullptr) {
        return Refusal::kTokenCollision;
    }
    if (!boolMember(persisted, keys::simulated)) {
        return Refusal::kNotSimulated;
    }
    if (!boolMember(volatileSection, keys::is_present)) {
        return Refusal::kNotAccessible;
    }
    // The alias is read only in this mode; in any other mode `alias` stays empty.
    if (aliasMode == SimplePolicy::kRejectDuplicateAlias) {
        alias = kzjsonlh::getString(kzjsonlh::getObjectItem(persisted, keys::alias));
        if (containsCaseless(alias, collectStrings(keys::alias, kPersistentStorage, data))) {
            return Refusal::kAliasCollision;
        }
    }
    return Refusal::kNone;
}

}  // namespace

bool SimplePolicy::canAdd(const char* token, const cJSON* persisted, const cJSON* volatileSection,
                          const ConfigurationData& data) {
    std::string alias;
    return addRefusal(aliasMode_, token, persisted, volatileSection, data, alias) ==
           Refusal::kNone;
}

void SimplePolicy::checkCanAdd(const char* token, const cJSON* persisted,
                               const cJSON* volatileSection, const ConfigurationData& data) {
    std::string alias;
    switch (addRefusal(aliasMode_, token, persisted, volatileSection, data, alias)) {
        case Refusal::kNone:
            return;
        case Refusal::kTokenCollision:
            raiseTokenCollision(token);
        case Refusal::kNotSimulated:
            raiseCannotAddNonSimulatedDevice();
        case Refusal::kNotAccessible:
            raiseDevCannotBeAccessed();
        case Refusal::kAliasCollision:
            raiseAliasCollision(alias.c_str());
    }
}

bool SimplePolicy::canRemove(const DeviceEntry& entry) {
    // A present device may leave only if it is simulated. For example, present and not simulated
    // gives false, while an absent device gives true without simulated being read.
    if (entry.getBool(keys::is_present, kVolatileStorage)) {
        return entry.getBool(keys::simulated, kPersistentStorage);
    }
    return true;
}

void SimplePolicy::checkCanRemove(const DeviceEntry& entry) {
    if (!canRemove(entry)) {
        raiseCannotRemovePresentDevice();
    }
}

}  // namespace kzjsonconfig
