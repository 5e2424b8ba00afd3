/*
 * Builds the translator section of an error's JSON details: a "translator" name, and a
 * "translator_info" object whose "ordered_data" array collects typed entries.
 * beginTranslatorErrorData finds or creates that structure in the status text and returns a cursor
 * at the array's closing bracket. Each cursor append opens an object, writes the type, usage,
 * value and value_type, then steps the cursor past it. ErrorBuilder connects this to an Exception:
 * its constructor sets the code, data() makes the cursor on first use, and raise() throws the
 * exception.
 */
#include "errors/ErrorDetails.h"

#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace kzerr {

namespace {

// Room for one double formatted by formatEngineeringNumber with six decimals.
constexpr size_t kNumberBufferSize = 100;

// Writes "is_debug", "version" and an empty "ordered_data" at the opening bracket of
// "translator_info"; returns the position inside the new array.
char* writeTranslatorInfo(char* openingBracket, const JsonGrowHandler& grow) {
    // Inserting at the opening bracket puts these members first in the object, before any members
    // it already has.
    char* position = JsonText::addString(openingBracket, "is_debug", "0", grow);
    position = JsonText::addInt(position, "version", 1, grow);
    return JsonText::beginArray(position, "ordered_data", grow);
}

}  // namespace

char* OrderedDataCursor::beginEntry(const char* type) {
    // A null position flows through every JsonText writer as null, so an invalid cursor stays
    // invalid and each append after it does nothing.
    if (position_ == nullptr) {
        return nullptr;
    }
    // A null name writes a bare object, which is the form an array element takes.
    char* position = JsonText::beginObject(position_, nullptr, grow_);
    return JsonText::addString(position, "type", type, grow_);
}

OrderedDataCursor& OrderedDataCursor::endEntry(char* position, const char* valueType) {
    if (valueType != nullptr) {
        position = JsonText::addString(position, "value_type", valueType, grow_);
    }
    // leave steps past the entry's closing brace, so the cursor again rests on the array's closing
    // bracket, where the next entry is appended.
    position_ = JsonText::leave(position);
    return *this;
}

OrderedDataCursor& OrderedDataCursor::addUsageUInt32(const char* usage, uint32_t value) {
    char* position = JsonText::addString(beginEntry("usage"), "usage", usage, grow_);
    return endEntry(JsonText::addUInt(position, "value", value, grow_), "uint32_t");
}

OrderedDataCursor& OrderedDataCursor::addUsageInt32(const char* usage, int32_t value) {
    char* position = JsonText::addString(beginEntry("usage"), "usage", usage, grow_);
    return endEntry(JsonText::addInt(position, "value", value, grow_), "int32_t");
}

OrderedDataCursor& OrderedDataCursor::addUsageUInt64(const char* usage, uint64_t value) {
    // The value goes out as a quoted decimal string rather than a JSON number; 20 digits plus the
    // NUL fit in 32 bytes.
    char digits[32];
    std::snprintf(digits, sizeof digits, "%" PRIu64, value);
    char* position = JsonText::addString(beginEntry("usage"), "usage", usage, grow_);
    return endEntry(JsonText::addString(position, "value", digits, grow_), "uint64_t");
}

OrderedDataCursor& OrderedDataCursor::addUsageSingle(const char* usage, float value) {
    char* position = JsonText::addString(beginEntry("usage"), "usage", usage, grow_);
    return endEntry(JsonText::addFloat(position, "value", value, grow_), "float");
}

OrderedDataCursor& OrderedDataCursor::addUsageFloat(const char* usage, double value) {
    char text[kNumberBufferSize];
    // Six decimals unless the mantissa is whole; for example, 0.0015 becomes "1.500000e-3".
    formatEngineeringNumber(text, sizeof text, 6, value);
    char* position = JsonText::addString(beginEntry("usage"), "usage", usage, grow_);
    return endEntry(JsonText::addString(position, "value", text, grow_), "float");
}

OrderedDataCursor& OrderedDataCursor::addUsageBool(const char* usage, bool value) {
    char* position = JsonText::addString(beginEntry("usage"), "usage", usage, grow_);
    return endEntry(JsonText::addBool(position, "value", value ? 1 : 0, grow_), "bool");
}

OrderedDataCursor& OrderedDataCursor::addUsageString(const char* usage, const char* value) {
    char* position = JsonText::addString(beginEntry("usage"), "usage", usage, grow_);
    return endEntry(JsonText::addString(position, "value", value != nullptr ? value : "", grow_),
                    "string");
}

OrderedDataCursor& OrderedDataCursor::addUsageStringArray(const char* usage,
                                                          const std::vector<std::string>& values) {
    char* position = JsonText::addString(beginEntry("usage"), "usage", usage, grow_);
    // Each string becomes an unnamed element; leave then closes the array before endEntry adds
    // value_type.
    position = JsonText::beginArray(position, "value", grow_);
    for (const std::string& value : values) {
        position = JsonText::addStdString(position, nullptr, value, grow_);
    }
    return endEntry(JsonText::leave(position), "string");
}

OrderedDataCursor& OrderedDataCursor::addComment(const char* comment) {
    char* position = beginEntry("comment");
    return endEntry(JsonText::addString(position, "comment", comment, grow_), nullptr);
}

OrderedDataCursor& OrderedDataCursor::addElaboration(const char* usage) {
    char* position = beginEntry("elaboration");
    return endEntry(JsonText::addString(position, "usage", usage, grow_), nullptr);
}

OrderedDataCursor beginTranslatorErrorData(const char* component, Status& status) {
    const JsonGrowHandler grow = status.growHandler();
    // With no append point, the returned cursor is invalid and every later write is skipped.
    char* end = status.appendPoint(2);
    if (end == nullptr) {
        return OrderedDataCursor(nullptr, grow);
    }
    // The first writer wins: details that already name a translator are only extended when that
    // name matches component byte for byte over its full length.
    const char* translator = JsonText::findMember(status.json, "translator");
    if (translator == nullptr) {
        char* position = JsonText::addString(end, "translator", component, grow);
        position = JsonText::beginObject(position, "translator_info", grow);
        return OrderedDataCursor(writeTranslatorInfo(position, grow), grow);
    }

    size_t length = 0;
    const char* name = JsonText::readString(translator, nullptr, &length, nullptr);
    if (name == nullptr || length != std::strlen(component) ||
        std::memcmp(name, component, length) != 0) {
        return OrderedDataCursor(nullptr, grow);
    }

    // findMember looks only at the members of the outer details object, not at nested ones.
    char* info = JsonText::findMember(status.json, "translator_info");
    if (info == nullptr) {
        char* position = JsonText::beginObject(end, "translator_info", grow);
        return OrderedDataCursor(writeTranslatorInfo(position, grow), grow);
    }
    // A translator_info that is not an object cannot take ordered data, so the cursor is invalid.
    if (*info != '{') {
        return OrderedDataCursor(nullptr, grow);
    }
    char* orderedData = JsonText::findMember(info, "ordered_data");
    if (orderedData == nullptr) {
        // An object without ordered_data gets is_debug, version and the new array added at its
        // front.
        return OrderedDataCursor(writeTranslatorInfo(info, grow), grow);
    }
    // The cursor goes on the array's closing bracket, so new entries follow the existing ones; a
    // member that is not an array gives an invalid cursor.
    return OrderedDataCursor(*orderedData == '[' ? JsonText::endOfContainer(orderedData) : nullptr,
                             grow);
}

void formatEngineeringNumber(char* buffer, size_t size, int precision, double value) {
    // Scaling never ends for the non-finite values; they have names of their own.
    if (std::isnan(value)) {
        formatText(buffer, size, "%s", "NaN");
        return;
    }
    if (std::isinf(value)) {
        formatText(buffer, size, "%s", value < 0 ? "-Infinity" : "Infinity");
        return;
    }
    const char* sign = value < 0 ? "-" : "";
    double mantissa = std::fabs(value);
    int exponent = 0;
    // Zero skips scaling, which could never end for it, and prints as "0.0".
    if (value != 0) {
        // Exactly 1 is raised to 1000 here and brought back down by the next loop, ending as
        // mantissa 1 and exponent 0, so it prints "1.0".
        while (mantissa <= 1) {
            mantissa *= 1000;
            exponent -= 3;
        }
        while (mantissa >= 1000) {
            mantissa /= 1000;
            exponent += 3;
        }
    }
    // A whole mantissa keeps one decimal; for example, 2000 becomes mantissa 2 and exponent 3,
    // printed as "2.0e3".
    if (mantissa == std::floor(mantissa)) {
        precision = 1;
    }
    if (exponent != 0) {
        formatText(buffer, size, "%s%.*fe%d", sign, precision, mantissa, exponent);
    } else {
        formatText(buffer, size, "%s%.*f", sign, precision, mantissa);
    }
}

int formatText(char* buffer, size_t size, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf writes at most size-1 bytes plus a NUL but returns the length the full text needs,
    // so a result of size or more shows the text was cut.
    const int length = std::vsnprintf(buffer, size, format, arguments);
    va_end(arguments);
    return length;
}

ErrorBuilder::ErrorBuilder(int32_t code, const ErrorLocation& location)
    : taken_(error_.status().setError(code, location)) {}

OrderedDataCursor& ErrorBuilder::data() {
    // The translator section is created on the first call only; later calls return the same
    // cursor, and an untaken error never gets one.
    if (taken_ && !begun_) {
        cursor_ = beginTranslatorErrorData(kSwitchTranslator, error_.status());
        begun_ = true;
    }
    return cursor_;
}

void ErrorBuilder::raise() {
    // The move goes through Exception's move constructor, so the text is taken over rather than
    // copied when the buffer managers match.
    throw std::move(error_);
}

}  // namespace kzerr
