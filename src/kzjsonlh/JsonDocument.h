#pragma once

#include <cstdint>
#include <string>

#include <cjson/cJSON.h>

// Helpers over cJSON for code that builds or reads whole documents: null results of cJSON become
// exceptions, so a document is built without checks after every step. Texts that do not parse and
// items of the wrong type raise kzerr::Exception; running out of memory throws std::bad_alloc.
namespace kzjsonlh {

// Parses a text; the caller owns the tree. -52005 "jsonErrorsInvalidJSON" when cJSON cannot
// parse it (a null text included) or anything but white space follows the value.
cJSON* parse(const char* text);
inline cJSON* parse(const std::string& text) {
    return parse(text.c_str());
}

// -52004 "jsonErrorsNotAnObject" / "jsonErrorsNotAnArray" unless the item's type code is exactly
// that of an object / an array (a null item is neither).
void requireObject(const cJSON* item);
void requireArray(const cJSON* item);

// cJSON's printing, formatted with indentation or without any whitespace.
std::string print(const cJSON* item);
std::string printUnformatted(const cJSON* item);

// New items owned by the caller.
cJSON* createArray();
cJSON* createObject();
cJSON* createNumber(uint32_t value);
cJSON* createNumber(uint64_t value);  // the nearest double: 2^64 - 1 becomes 2^64
cJSON* createNumber(int32_t value);
cJSON* createBool(int value);  // only the lowest byte counts: 0x100 is false
cJSON* createString(const std::string& value);
cJSON* createString(const char* value);

// Deep copy of an item and everything below it.
cJSON* duplicate(const cJSON* item);

// Adds the item to the object as member `name`; the object owns the item from then on. When
// cJSON cannot store it the item is deleted and std::bad_alloc thrown.
void addItemToObject(cJSON* object, const char* name, cJSON* item);

}  // namespace kzjsonlh
