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

bool objectsEqual(const cJSON* a, const cJSON* b) {
    int count = 0;
    for (const cJSON* member = a->child; member != nullptr; member = member->next, ++count) {
        const cJSON* other = cJSON_GetObjectItem(b, member->string);
        if (other == nullptr || !equals(member, other)) {
            return false;
        }
    }
    return cJSON_GetArraySize(b) == count;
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
