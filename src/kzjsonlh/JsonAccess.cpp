/*
 * Typed reads and writes of cJSON items and object members. A failed lookup or a wrong type raises
 * through the JsonErrors helpers. Integer reads go through truncatedWithin, which checks the range
 * before it truncates, so the final cast to the integer type is always in range. Writes replace an
 * existing member in place or add a new one, and the new item is never leaked when storing it
 * fails.
 */
#include "kzjsonlh/JsonAccess.h"

#include <cmath>
#include <memory>
#include <new>

#include <boost/numeric/conversion/converter_policies.hpp>

#include "kzjsonlh/JsonDocument.h"
#include "kzjsonlh/JsonErrors.h"
#include "kzjsonlh/cJSONHolder.h"

namespace kzjsonlh {
namespace {

// The number cut toward zero when it lies strictly between the bounds.
double truncatedWithin(double value, double lowerExclusive, double upperExclusive) {
    // NaN is tested first, because every comparison with NaN is false and NaN would otherwise pass
    // both bound checks.
    if (std::isnan(value)) {
        throw boost::numeric::bad_numeric_cast();
    }
    // The bounds are exclusive: for the uint32 read, -0.5 passes and truncates to -0.0, which
    // casts to 0, while -1.0 overflows.
    if (value <= lowerExclusive) {
        throw boost::numeric::negative_overflow();
    }
    if (value >= upperExclusive) {
        throw boost::numeric::positive_overflow();
    }
    // Truncation comes after the range check, so 4294967295.7 becomes 4294967295 and still fits a
    // uint32.
    return std::trunc(value);
}

double numberMember(const cJSON* object, const char* name) {
    const cJSON* item = getObjectItem(object, name);
    requireNumber(item);
    return item->valuedouble;
}

void setMember(cJSON* object, const char* name, cJSON* created) {
    // Taking ownership at once frees the new item if the lookup or the replacement throws.
    std::unique_ptr<cJSON, cJSONDeleter> item(created);
    if (cJSON_GetObjectItem(object, name) == nullptr) {
        // Released before the call, because addItemToObject deletes the item itself when storing
        // it fails.
        addItemToObject(object, name, item.release());
        return;
    }
    // On failure (no copy of the name) cJSON leaves the new item to us.
    if (!cJSON_ReplaceItemInObject(object, name, item.get()) || item->string == nullptr) {
        throw std::bad_alloc();
    }
    // The object owns the item from here on, and the item it replaced has been freed by cJSON.
    item.release();
}

}  // namespace

cJSON* getObjectItem(const cJSON* object, const char* name) {
    requireObject(object);
    cJSON* item = cJSON_GetObjectItem(object, name);
    if (item == nullptr) {
        raiseMemberNotFound();
    }
    return item;
}

bool isNumber(const cJSON* item) {
    return cJSON_IsNumber(item);
}

bool isString(const cJSON* item) {
    return cJSON_IsString(item);
}

bool isBool(const cJSON* item) {
    return cJSON_IsBool(item);
}

bool isObject(const cJSON* item) {
    return cJSON_IsObject(item);
}

bool isArray(const cJSON* item) {
    return cJSON_IsArray(item);
}

void requireString(const cJSON* item) {
    if (!isString(item)) {
        raiseTypeMismatch(item, "string");
    }
}

void requireBool(const cJSON* item) {
    if (!isBool(item)) {
        raiseTypeMismatch(item, "bool");
    }
}

void requireNumber(const cJSON* item) {
    if (!isNumber(item)) {
        raiseTypeMismatch(item, "number");
    }
}

std::string getString(const cJSON* item) {
    return getCString(item);
}

const char* getCString(const cJSON* item) {
    requireString(item);
    return item->valuestring;
}

bool getBool(const cJSON* item) {
    requireBool(item);
    // isBool accepts both false and true, so the value is read only after the type check.
    return cJSON_IsTrue(item);
}

uint32_t getUInt32Member(const cJSON* object, const char* name) {
    // 4294967296.0 raises positive_overflow, while 4294967295.9 gives 4294967295.
    return static_cast<uint32_t>(truncatedWithin(numberMember(object, name), -1.0, 4294967296.0));
}

int32_t getInt32Member(const cJSON* object, const char* name) {
    return static_cast<int32_t>(
        truncatedWithin(numberMember(object, name), -2147483649.0, 2147483648.0));
}

void setUInt32Member(cJSON* object, const char* name, uint32_t value) {
    // The object is checked before the number is created, so a wrong type allocates nothing.
    requireObject(object);
    setMember(object, name, createNumber(value));
}

void setInt32Member(cJSON* object, const char* name, int32_t value) {
    requireObject(object);
    setMember(object, name, createNumber(value));
}

}  // namespace kzjsonlh
