#include "kzjsonlh/JsonEquals.h"

#include <cstring>

namespace kzjsonlh {
namespace {

int typeOf(const cJSON* item) {
    return item->type & 0xFF;  // without the reference and constant-name flags
}

bool arraysEqual(const cJSON* a, const cJSON* b) {
    const cJSON* left = a->child;
    const cJSON* right = b->child;
    for (; left != nullptr && right != nullptr; left = left->next, right = right->next) {
        if (!equals(left, right)) {
            return false;
        }
    }
    return left == nullptr && right == nullptr;
}

// The member of the same name, the exact spelling before one that differs in case only.
const cJSON* memberNamed(const cJSON* object, const char* name) {
    const cJSON* exact = cJSON_GetObjectItemCaseSensitive(object, name);
    return exact != nullptr ? exact : cJSON_GetObjectItem(object, name);
}

// Every member of a has an equal one in b.
bool membersFoundIn(const cJSON* a, const cJSON* b) {
    for (const cJSON* member = a->child; member != nullptr; member = member->next) {
        const cJSON* other = memberNamed(b, member->string);
        if (other == nullptr || !equals(member, other)) {
            return false;
        }
    }
    return true;
}

// Both ways, so that two names of one side that differ only in case cannot both match one
// member of the other side.
bool objectsEqual(const cJSON* a, const cJSON* b) {
    return cJSON_GetArraySize(a) == cJSON_GetArraySize(b) && membersFoundIn(a, b) &&
           membersFoundIn(b, a);
}

}  // namespace

bool equals(const cJSON* a, const cJSON* b) {
    if (a == b) {
        return true;
    }
    if (a == nullptr || b == nullptr || typeOf(a) != typeOf(b)) {
        return false;
    }
    switch (typeOf(a)) {
        case cJSON_False:
        case cJSON_True:
        case cJSON_NULL:
            return true;
        case cJSON_Number:
            return a->valuedouble == b->valuedouble;
        case cJSON_String:
            return a->valuestring != nullptr && b->valuestring != nullptr &&
                   std::strcmp(a->valuestring, b->valuestring) == 0;
        case cJSON_Array:
            return arraysEqual(a, b);
        case cJSON_Object:
            return objectsEqual(a, b);
        default:
            return false;
    }
}

}  // namespace kzjsonlh
