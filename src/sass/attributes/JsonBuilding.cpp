/*
 * Wraps cJSON calls so that failures become std::bad_alloc and no orphaned item leaks.
 */
#include "sass/attributes/JsonBuilding.h"

#include <new>

#include "kzjsonlh/JsonDocument.h"

namespace sass {

cJSON* createJsonBool(bool value) {
    cJSON* item = cJSON_CreateBool(value ? 1 : 0);
    if (item == nullptr) {
        throw std::bad_alloc();
    }
    return item;
}

void addJsonMember(cJSON* object, const std::string& name, cJSON* item) {
    // On a duplicate name the first member wins and the new item is freed here.
    if (cJSON_GetObjectItemCaseSensitive(object, name.c_str()) != nullptr) {
        cJSON_Delete(item);
        return;
    }
    kzjsonlh::addItemToObject(object, name.c_str(), item);
}

void appendJsonItem(cJSON* array, cJSON* item) {
    // On failure the array has not taken the item, so it is freed before the throw.
    if (!cJSON_AddItemToArray(array, item)) {
        cJSON_Delete(item);
        throw std::bad_alloc();
    }
}

}  // namespace sass
