/*
 * Helpers that add or replace members of a cJSON object. In every path the section ends up owning
 * the new item: setMember adds the item when no member matches without case, and otherwise
 * replaces the match in place.
 */
#include "kzjsonconfig/SectionMember.h"

#include <memory>
#include <new>

#include "kzjsonlh/JsonDocument.h"
#include "kzjsonlh/cJSONHolder.h"

namespace kzjsonconfig {

bool hasMember(const cJSON* section, const char* name) {
    return cJSON_GetObjectItem(section, name) != nullptr;
}

void addMember(cJSON* section, const char* name, cJSON* item) {
    kzjsonlh::addItemToObject(section, name, item);
}

void setMember(cJSON* section, const char* name, cJSON* item) {
    // Held here until cJSON has taken the item, so a throw from requireObject or a refused replace
    // deletes it.
    std::unique_ptr<cJSON, kzjsonlh::cJSONDeleter> owned(item);
    kzjsonlh::requireObject(section);
    if (!hasMember(section, name)) {
        kzjsonlh::addItemToObject(section, name, owned.release());
        return;
    }
    // When cJSON cannot copy the name it leaves the new item to us.
    if (!cJSON_ReplaceItemInObject(section, name, owned.get()) || owned->string == nullptr) {
        throw std::bad_alloc();
    }
    // Only from here does the section own the item.
    owned.release();
}

}  // namespace kzjsonconfig
