#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "errors/Exception.h"
#include "errors/JsonText.h"
#include "errors/Status.h"

namespace kzerr {

// Translator of every error raised in the core library.
constexpr const char* kSwitchTranslator = "pqlator_kzSwitch";

// Appends entries to the "ordered_data" array of a status's details. A null position (no
// memory, or the details belong to another translator) makes every append a no-op.
class OrderedDataCursor {
public:
    OrderedDataCursor() = default;
    OrderedDataCursor(char* position, JsonGrowHandler grow) : position_(position), grow_(grow) {}

    OrderedDataCursor& addUsageUInt32(const char* usage, uint32_t value);
    OrderedDataCursor& addUsageInt32(const char* usage, int32_t value);
    OrderedDataCursor& addUsageUInt64(const char* usage, uint64_t value);
    OrderedDataCursor& addUsageSingle(const char* usage, float value);
    OrderedDataCursor& addUsageFloat(const char* usage, double value);
    OrderedDataCursor& addUsageBool(const char* usage, bool value);
    OrderedDataCursor& addUsageString(const char* usage, const char* value);
    OrderedDataCursor& addUsageString(const char* usage, const std::string& value) {
        return addUsageString(usage, value.c_str());
    }
    // A usage whose value is an array of texts ("value_type" "string").
    OrderedDataCursor& addUsageStringArray(const char* usage,
                                           const std::vector<std::string>& values);
    OrderedDataCursor& addComment(const char* comment);
    OrderedDataCursor& addElaboration(const char* usage);

    char* position() const { return position_; }
    bool valid() const { return position_ != nullptr; }

private:
    // Opens an entry of the given type; null when the cursor is invalid.
    char* beginEntry(const char* type);
    OrderedDataCursor& endEntry(char* position, const char* valueType);

    char* position_ = nullptr;
    JsonGrowHandler grow_{};
};

// Makes sure the details name `component` as their translator and carry an "ordered_data"
// array; returns a cursor at its end. An error keeps the translator of its first writer.
OrderedDataCursor beginTranslatorErrorData(const char* component, Status& status);

// Engineering notation: mantissa in [1, 1000), exponent a multiple of 3.
void formatEngineeringNumber(char* buffer, size_t size, int precision, double value);

// vsnprintf into the buffer; returns the length of the full text.
int formatText(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The raising pattern: an exception whose status takes the code and location, optional
// ordered data for the switch translator, then a throw that moves the details along.
class ErrorBuilder {
public:
    ErrorBuilder(int32_t code, const ErrorLocation& location);

    // Cursor for ordered entries (translator "pqlator_kzSwitch"); invalid if the code was not
    // taken.
    OrderedDataCursor& data();
    Status& status() { return error_.status(); }

    [[noreturn]] void raise();

private:
    Exception error_;
    bool taken_ = false;
    bool begun_ = false;
    OrderedDataCursor cursor_;
};

}  // namespace kzerr
