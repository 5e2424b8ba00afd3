#include "kzjsonlh/JsonDocument.h"

#include <memory>
#include <new>

#include "kzjsonlh/JsonErrors.h"

namespace kzjsonlh {
namespace {

cJSON* created(cJSON* item) {
    if (item == nullptr) {
        throw std::bad_alloc();
    }
    return item;
}

struct PrintedTextDeleter {
    void operator()(char* text) const { cJSON_free(text); }
};

// Copies cJSON's printed buffer; the buffer is freed also when the copy throws.
std::string takePrinted(char* printed) {
    std::unique_ptr<char, PrintedTextDeleter> text(printed);
    if (!text) {
        throw std::bad_alloc();
    }
    return std::string(text.get());
}

}  // namespace

cJSON* parse(const char* text) {
    // Only white space may follow the value: "{} x" or "{}{}" is not one JSON text.
    cJSON* item = cJSON_ParseWithOpts(text, nullptr, true);
    if (item == nullptr) {
        raiseInvalidJson();
    }
    return item;
}

void requireObject(const cJSON* item) {
    if (item == nullptr || item->type != cJSON_Object) {
        raiseNotAnObject();
    }
}

void requireArray(const cJSON* item) {
    if (item == nullptr || item->type != cJSON_Array) {
        raiseNotAnArray();
    }
}

std::string print(const cJSON* item) {
    return takePrinted(cJSON_Print(item));
}

std::string printUnformatted(const cJSON* item) {
    return takePrinted(cJSON_PrintUnformatted(item));
}

cJSON* createArray() {
    return created(cJSON_CreateArray());
}

cJSON* createObject() {
    return created(cJSON_CreateObject());
}

cJSON* createNumber(uint32_t value) {
    return created(cJSON_CreateNumber(static_cast<double>(value)));
}

cJSON* createNumber(uint64_t value) {
    return created(cJSON_CreateNumber(static_cast<double>(value)));
}

cJSON* createNumber(int32_t value) {
    return created(cJSON_CreateNumber(static_cast<double>(value)));
}

cJSON* createBool(int value) {
    return created(cJSON_CreateBool((value & 0xFF) != 0));
}

cJSON* createString(const std::string& value) {
    return created(cJSON_CreateString(value.c_str()));
}

cJSON* createString(const char* value) {
    return created(cJSON_CreateString(value));
}

cJSON* duplicate(const cJSON* item) {
    return created(cJSON_Duplicate(item, cJSON_True));
}

void addItemToObject(cJSON* object, const char* name, cJSON* item) {
    if (!cJSON_AddItemToObject(object, name, item)) {
        // Ownership passed with the call; an item that is the object itself stays the caller's.
        if (item != object) {
            cJSON_Delete(item);
        }
        throw std::bad_alloc();
    }
}

}  // namespace kzjsonlh
