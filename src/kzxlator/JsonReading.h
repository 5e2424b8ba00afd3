#pragma once

#include <cstdint>
#include <string>

#include "errors/JsonText.h"

// Readers over the in-place JSON text of status details, on top of kzerr::JsonText. Texts
// that do not parse read as absent; none of them writes.
namespace kzxlator {

// The elements of the JSON array whose "[" is at `array`, in order.
class ArrayElements {
public:
    explicit ArrayElements(const char* array);

    // The next element; false at the end. An element that does not parse comes back with
    // kind error and ends the walk.
    bool next(kzerr::JsonText::Value& element);

private:
    const char* position_;
};

// The value's type number as the details report it: 0 none, 1 null, 2 boolean, 3 number,
// 4 string, 5 array, 6 object.
inline int32_t typeNumber(const kzerr::JsonText::Value& value) {
    return static_cast<int32_t>(value.kind);
}

// A string value with its escapes decoded; false when the value is no string.
bool decodeString(const kzerr::JsonText::Value& value, std::string& out);

// The string member `name` of the object at `object`, decoded; false when absent or no string.
bool readStringMember(const char* object, const char* name, std::string& out);

// A status code: the number read as a 64-bit integer (fractions truncated toward zero) and
// narrowed to its low 32 bits, so that 3220848641 and -1074118655 both give 0xBFFA4001.
// defaultCode when the value is no number or beyond 64 bits.
int32_t readCode(const char* position, int32_t defaultCode);

}  // namespace kzxlator
