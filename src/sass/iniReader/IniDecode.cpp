/*
 * Serves the decoded value of an item. The raw text stored at parse time is decoded again on each
 * lookup, into one buffer owned by the object. decode runs twice per lookup: first with no output
 * to measure, then into the buffer. The second pass therefore writes exactly the measured length
 * plus a NUL.
 */
#include <cstdlib>
#include <cstring>

#include "sass/iniReader/IniObject.h"

namespace sass {
namespace {

constexpr size_t kMinimumResultSize = 256;
constexpr size_t kResultSlack = 1024;

// A hexadecimal digit's value; a non-digit counts as `otherwise`.
unsigned hexValue(char c, unsigned otherwise) {
    if (c >= '0' && c <= '9') {
        return static_cast<unsigned>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<unsigned>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<unsigned>(c - 'A' + 10);
    }
    return otherwise;
}

// Decodes the escapes of a raw value into out (when not null); returns the decoded length.
// An \x escape cut off by the end of the value ends the decoding.
size_t decode(const char* raw, char* out) {
    size_t length = 0;
    bool escaped = false;
    for (const char* c = raw; *c != '\0'; ++c) {
        char byte = *c;
        if (!escaped) {
            if (byte == '\\') {
                escaped = true;
                continue;
            }
        } else {
            // An unknown escape such as \q yields its second byte. A backslash at the very end of
            // the value is dropped, because the loop ends while escaped is still set.
            escaped = false;
            if (byte == 'n') {
                byte = '\n';
            } else if (byte == 't') {
                byte = '\t';
            } else if (byte == 'x') {
                if (c[1] == '\0' || c[2] == '\0') {
                    break;
                }
                // Example: \x4A gives 4 << 4 = 64 plus 10, the byte 74, and the pointer then steps
                // over both digits.
                const unsigned high = hexValue(c[1], 0xF) << 4;
                const unsigned low = hexValue(c[2], 0xFF);
                byte = static_cast<char>((high + low) & 0xFFu);
                c += 2;
            }
        }
        if (out != nullptr) {
            out[length] = byte;
        }
        ++length;
    }
    if (out != nullptr) {
        out[length] = '\0';
    }
    return length;
}

}  // namespace

int IniGetString(IniObject* object, const char* section, const char* tag, const char** text) {
    if (text != nullptr) {
        *text = nullptr;
    }
    const char* raw = IniGetRawValue(object, section, tag);
    if (raw == nullptr) {
        return 0;
    }
    const size_t needed = decode(raw, nullptr) + 1;
    // Example: with 256 bytes held, any need up to 1280 keeps the buffer. A need of 2000 grows it
    // to 2000, and a later need of 10 shrinks it back to 256.
    if (object->resultSize < needed || object->resultSize > needed + kResultSlack) {
        const size_t size = needed > kMinimumResultSize ? needed : kMinimumResultSize;
        char* resized = static_cast<char*>(std::realloc(object->result, size));
        // On failure the old buffer and size stay as they were, and *text is still null from the
        // start of the call.
        if (resized == nullptr) {
            return kIniNoMemory;
        }
        object->result = resized;
        object->resultSize = size;
    }
    decode(raw, object->result);
    if (text != nullptr) {
        *text = object->result;
    }
    return 1;
}

}  // namespace sass
