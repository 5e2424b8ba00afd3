#pragma once

#include <cstdint>
#include <initializer_list>

#include "errors/JsonText.h"
#include "errors/Status.h"

namespace kzerr {

// The source line that raises an error.
struct SourcePlace {
    const char* file;
    int32_t line;
};

// One member of a component's debug object in an error's details (such as "kzsysq_debug"): a
// text or a number.
class DebugMember {
public:
    DebugMember(const char* name, const char* text) : name_(name), text_(text) {}
    DebugMember(const char* name, int32_t number) : name_(name), number_(number), isText_(false) {}
    DebugMember(const char* name, uint32_t number) : name_(name), number_(number), isText_(false) {}
    DebugMember(const char* name, int64_t number) : name_(name), number_(number), isText_(false) {}

    // Writes the member at position: a number as a signed or unsigned 32-bit value where it
    // fits, otherwise as its decimal text, which keeps every digit. The position after it, or
    // null.
    char* write(char* position, const JsonGrowHandler& grow) const;

private:
    const char* name_;
    const char* text_ = nullptr;
    int64_t number_ = 0;
    bool isText_ = true;
};

// Adds the object `objectName` holding the members in order at position; with no members,
// nothing. The position after it, or null.
char* addDebugObject(char* position, const JsonGrowHandler& grow, const char* objectName,
                     std::initializer_list<DebugMember> members);

// What an error raised with a debug object says of itself.
struct DebugReport {
    int64_t code;
    const char* errorConstant;  // the code's symbolic name
    const char* component;
    SourcePlace place;
    const char* objectName;  // such as "kzsysq_debug"
};

// Sets the code at the report's place; when the code is taken, adds "internal_error" for the
// errno value `error` (unless it is null), then the debug object. Whether the code was taken.
bool reportWithDebugObject(Status& status, const DebugReport& report, const int* error,
                           std::initializer_list<DebugMember> members);

}  // namespace kzerr
