#pragma once

#include <cstdint>
#include <string>

#include <cjson/cJSON.h>

// Typed reads and writes of items and object members. Member names compare without ASCII case,
// as cJSON's lookup does. A missing member raises -52006 "jsonErrorsObjectItemNotFound", an item
// of another type -52004 "jsonErrorsTypeMismatch" (kzerr::Exception).
namespace kzjsonlh {

// The member `name` of an object; -52004 "jsonErrorsNotAnObject" when the item is no object.
cJSON* getObjectItem(const cJSON* object, const char* name);

// Type tests; a null item has no type.
bool isNumber(const cJSON* item);
bool isString(const cJSON* item);
bool isBool(const cJSON* item);  // false or true
bool isObject(const cJSON* item);
bool isArray(const cJSON* item);

void requireString(const cJSON* item);
void requireBool(const cJSON* item);
void requireNumber(const cJSON* item);

std::string getString(const cJSON* item);
const char* getCString(const cJSON* item);  // the item's own text
bool getBool(const cJSON* item);

// A number member cut toward zero. Out of range: boost::numeric::negative_overflow or
// positive_overflow (a NaN: boost::numeric::bad_numeric_cast).
uint32_t getUInt32Member(const cJSON* object, const char* name);
int32_t getInt32Member(const cJSON* object, const char* name);

// Replaces the member (found without case, then named as given) or adds it.
void setUInt32Member(cJSON* object, const char* name, uint32_t value);
void setInt32Member(cJSON* object, const char* name, int32_t value);

inline cJSON* asItem(cJSON* item) {
    return item;
}

}  // namespace kzjsonlh
