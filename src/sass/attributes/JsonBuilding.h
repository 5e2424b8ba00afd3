#pragma once

#include <cstdint>
#include <string>

#include <cjson/cJSON.h>

// Small additions to kzjsonlh for the attribute texts; every created item is owned by the
// caller until added, and a failure throws std::bad_alloc.
namespace sass {

cJSON* createJsonBool(bool value);
// Adds the member unless the object already has one of that name (the item is then deleted).
void addJsonMember(cJSON* object, const std::string& name, cJSON* item);
// Appends the item; the array owns it from then on.
void appendJsonItem(cJSON* array, cJSON* item);

}  // namespace sass
