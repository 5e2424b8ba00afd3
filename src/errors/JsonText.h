#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kzerr {

// Hook through which a growing writer asks the buffer's owner for room: returns the same
// position in the enlarged (possibly moved) text, or null. A null callback cannot grow.
struct JsonGrowHandler {
    char* (*callback)(char* position, void* userData) = nullptr;
    void* userData = nullptr;
};

// In-place JSON text in a fixed buffer: the text, a NUL, zero bytes, and the sentinel 'J' in
// the last byte. Writers insert at a position and never allocate; readers never write.
//
// A position at a closing bracket appends to that container, at an opening bracket prepends,
// at any other byte inserts before it with a comma (at the NUL of an empty text: no comma).
// Every writer returns the position just after what it wrote, or null. Names and string values
// are escaped; each of their bytes that is not part of a valid UTF-8 sequence becomes U+FFFD.
namespace JsonText {

constexpr char kSentinel = 'J';

// Copies text into a buffer of `size` bytes in buffer form; null text keeps the text already
// there and re-lays the zero bytes and sentinel. Returns the position of the text's last byte
// (for an empty text: its NUL, where a first item can be written), or null when the text and
// its NUL plus the sentinel do not fit.
char* initBuffer(char* buffer, uint32_t size, const char* text);

// Plain writers: write once, fail (null, text unchanged) when the room is short.
// A null name writes an array element. insertObject and insertArray return the position of
// the new container's closing bracket, as beginObject and beginArray do.
char* insertString(char* position, const char* name, const char* value);
char* insertInt(char* position, const char* name, int32_t value);
char* insertUInt(char* position, const char* name, uint32_t value);
char* insertUInt64(char* position, const char* name, uint64_t value);
char* insertFloat(char* position, const char* name, float value);
char* insertBool(char* position, const char* name, int value);
char* insertObject(char* position, const char* name);
char* insertArray(char* position, const char* name);

// Growing writers: as the plain ones, asking the handler for room until the write fits.
// A null position gives null.
char* addString(char* position, const char* name, const char* value, const JsonGrowHandler& grow);
char* addStdString(char* position, const char* name, const std::string& value,
                   const JsonGrowHandler& grow);
char* addInt(char* position, const char* name, int32_t value, const JsonGrowHandler& grow);
char* addUInt(char* position, const char* name, uint32_t value, const JsonGrowHandler& grow);
char* addUInt64(char* position, const char* name, uint64_t value, const JsonGrowHandler& grow);
char* addFloat(char* position, const char* name, float value, const JsonGrowHandler& grow);
char* addBool(char* position, const char* name, int value, const JsonGrowHandler& grow);
// Return the position of the new container's closing bracket (inside it).
char* beginObject(char* position, const char* name, const JsonGrowHandler& grow);
char* beginArray(char* position, const char* name, const JsonGrowHandler& grow);

// From the closing bracket of the current container to the byte after it; null stays null.
char* leave(char* position);
char* leaveArray(char* position);

enum class ValueKind : int {
    error = 0,
    null = 1,
    boolean = 2,
    number = 3,
    string = 4,
    array = 5,
    object = 6
};

// Reader error numbers.
enum ReadError : int {
    kNoText = 1,
    kBadString = 2,
    kBadObject = 3,
    kBadArray = 4,
    kColonExpected = 5,
    kSeparatorExpected = 6,
    kBadEscape = 7,
    kTrailingComma = 8,  // "," directly before a closing bracket
    kBadNumber = 9,      // "e" followed by neither sign nor digit
};

struct Value {
    ValueKind kind = ValueKind::error;
    const char* start = nullptr;  // string: escaped content; number/object/array: first byte
    size_t length = 0;            // string: escaped length; number: length of its text
    bool hasFraction = false;     // number with "." or exponent
    bool boolean = false;
    const char* end = nullptr;  // first byte after the value
    const char* errorPosition = nullptr;
    int errorNumber = 0;
};

// Reads the value at position (leading JSON whitespace skipped). Containers nested more than
// 256 deep are refused with the innermost container's error.
Value readValue(const char* position);

// Position of the value of the top-level member `name` of the object at position, or null.
const char* findMember(const char* position, const char* name);
inline char* findMember(char* position, const char* name) {
    return const_cast<char*>(findMember(static_cast<const char*>(position), name));
}

// Start of the escaped content of a string value and its escaped length; when the value is
// not a string: defaultText, its length (0 for null) and end null.
const char* readString(const char* position, const char* defaultText, size_t* length,
                       const char** end);

// A number as a signed 32-bit integer: integers with the base of their prefix (a leading 0 is
// octal), fractions truncated toward zero. When it is not a number or does not convert (also
// outside the 32-bit range): the default and end null.
int32_t readInt(const char* position, int32_t defaultValue, const char** end);

// Decodes escaped content into out (at most length + 1 bytes); returns the position of the
// NUL written, or null on an invalid escape.
char* unescape(const char* content, size_t length, char* out);

// Start of the first element of the array at position (white space skipped), or null when the
// array is empty or no array is there.
char* firstElement(char* position);
// From the byte after an element: start of the next element, or null at the array's end.
char* nextElement(char* position);

// Matching closing bracket of the container whose "{" or "[" is exactly at position, or null.
const char* endOfContainer(const char* position);
inline char* endOfContainer(char* position) {
    return const_cast<char*>(endOfContainer(static_cast<const char*>(position)));
}

}  // namespace JsonText
}  // namespace kzerr
