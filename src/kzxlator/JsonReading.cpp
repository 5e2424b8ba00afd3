/*
 * Reads values out of JSON text through kzerr::JsonText. ArrayElements walks an array one element
 * at a time, and decodeString unescapes a string value while keeping escaped NULs as text.
 * readStringMember joins member lookup and decoding, and readCode reads a number as a 32-bit
 * status code.
 */
#include "kzxlator/JsonReading.h"

#include <charconv>
#include <cstring>

namespace kzxlator {
namespace {

using kzerr::JsonText::Value;
using kzerr::JsonText::ValueKind;

const char* skipSpace(const char* p) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') {
        ++p;
    }
    return p;
}

// The content with every escaped NUL ("\u0000") escaped once more, so that it decodes to those
// six characters: a C string cannot hold the NUL itself, and one value must not cost the text
// of the others.
bool keepsEscapedNul(const char* content, size_t length, std::string& kept) {
    static constexpr char kEscapedNul[] = "\\u0000";
    bool found = false;
    for (size_t i = 0; i < length; ++i) {
        // A backslash that is the last character is copied as it stands.
        if (content[i] != '\\' || i + 1 >= length) {
            kept.push_back(content[i]);
            continue;
        }
        if (length - i >= 6 && std::memcmp(content + i, kEscapedNul, 6) == 0) {
            kept.append("\\\\u0000");
            found = true;
            i += 5;
        } else {
            kept.append(content + i, 2);  // an escape of its own, such as an escaped backslash
            ++i;
        }
    }
    return found;
}

}  // namespace

// Only text whose first character is '[' counts as an array; null, leading space or anything else
// yields no elements.
ArrayElements::ArrayElements(const char* array)
    : position_(array != nullptr && *array == '[' ? skipSpace(array + 1) : nullptr) {}

bool ArrayElements::next(Value& element) {
    if (position_ == nullptr || *position_ == ']' || *position_ == '\0') {
        return false;
    }
    element = kzerr::JsonText::readValue(position_);
    // A value that fails to parse is handed out once with the error kind and then ends the walk,
    // so callers must check element.kind.
    if (element.kind == ValueKind::error) {
        position_ = nullptr;
        return true;
    }
    position_ = skipSpace(element.end);
    // One comma after each element is skipped, along with the space around it.
    if (*position_ == ',') {
        position_ = skipSpace(position_ + 1);
    }
    return true;
}

bool decodeString(const Value& value, std::string& out) {
    if (value.kind != ValueKind::string) {
        return false;
    }
    const char* content = value.start;
    size_t length = value.length;
    std::string kept;
    // The rewritten copy is used only when an escaped NUL was found; otherwise the content is
    // unescaped as it stands.
    if (std::memchr(content, '\\', length) != nullptr && keepsEscapedNul(content, length, kept)) {
        content = kept.data();
        length = kept.size();
    }
    // The buffer has room for the content plus a terminator; the result is then cut to where
    // unescape stopped writing.
    out.assign(length + 1, '\0');
    const char* end = kzerr::JsonText::unescape(content, length, &out[0]);
    if (end == nullptr) {
        return false;
    }
    out.resize(static_cast<size_t>(end - out.data()));
    return true;
}

bool readStringMember(const char* object, const char* name, std::string& out) {
    const char* member = kzerr::JsonText::findMember(object, name);
    return member != nullptr && decodeString(kzerr::JsonText::readValue(member), out);
}

int32_t readCode(const char* position, int32_t defaultCode) {
    const Value value = kzerr::JsonText::readValue(position);
    if (value.kind != ValueKind::number) {
        return defaultCode;
    }
    const char* first = value.start;
    const char* last = value.start + value.length;
    int64_t wide = 0;
    if (!value.hasFraction) {
        // Integers outside the 64-bit range fail from_chars and give the default.
        if (std::from_chars(first, last, wide).ec != std::errc()) {
            return defaultCode;
        }
    } else {
        double number = 0;
        // Truncation must stay inside the 64-bit range (NaN fails both tests).
        if (std::from_chars(first, last, number).ec != std::errc() ||
            !(number > -9223372036854775808.0 && number < 9223372036854775808.0)) {
            return defaultCode;
        }
        wide = static_cast<int64_t>(number);
    }
    // Keeps the low 32 bits: 4294967295 reads as -1, and 2.9 truncates to 2.
    return static_cast<int32_t>(static_cast<uint32_t>(wide));
}

}  // namespace kzxlator
