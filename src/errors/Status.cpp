/*
 * Keeps a status record's code together with a JSON details text held in a buffer the record owns.
 * Buffer size changes go through the record's `grow` function; `defaultGrow` allocates with malloc
 * in power-of-two sizes from 512 bytes, and `growAndRelocate` lets the JsonText writers enlarge
 * the buffer mid-write. `setCode` decides whether a new code may replace the current one, and it
 * resets the details to "{}" when it does. `assign`, `merge`, `mergeFrom` and `setError` build on
 * `setJson` and `setCode`.
 */
#include "errors/Status.h"

#include <cstdlib>
#include <cstring>

namespace kzerr {

namespace {

constexpr uint32_t kFirstBufferSize = 512;
// The limit keeps `bufferSizeFor` at most 2^31, because doubling past that would wrap to zero and
// loop forever.
constexpr uint32_t kLargestGrow = 0x7FFFFFFF;
constexpr uint32_t kLargestText = 0x7FFFFFFD;  // leaves room for the NUL and the sentinel

// Doubles from 512 until the size is reached; for 1300, 512 becomes 1024 and then 2048.
uint32_t bufferSizeFor(uint32_t size) {
    if (size <= kFirstBufferSize) {
        return kFirstBufferSize;
    }
    uint32_t result = kFirstBufferSize;
    while (result < size) {
        result <<= 1;
    }
    return result;
}

}  // namespace

bool Status::defaultGrow(kzerr_Status* self, uint32_t size) {
    // A size of zero frees the buffer.
    if (size == 0) {
        std::free(self->json);
        self->json = nullptr;
        self->capacity = 0;
        return true;
    }
    if (size <= self->capacity) {
        return true;
    }
    if (size > kLargestGrow) {
        return false;
    }
    const uint32_t newSize = bufferSizeFor(size);
    char* buffer = static_cast<char*>(std::malloc(newSize));
    if (buffer == nullptr) {
        return false;
    }
    // Carries the current text into the new buffer, or "{}" when there was none; the new size is
    // never smaller than the old capacity, so the text fits.
    JsonText::initBuffer(buffer, newSize, self->json != nullptr ? self->json : "{}");
    std::free(self->json);
    self->json = buffer;
    self->capacity = newSize;
    return true;
}

char* Status::setJson(const char* text) {
    if (text == nullptr) {
        text = "{}";
    }
    const size_t length = std::strlen(text);
    if (length > kLargestText || grow == nullptr) {
        return nullptr;
    }
    // The text plus its NUL and the sentinel; "{}" needs 4 bytes.
    const auto needed = static_cast<uint32_t>(length + 2);
    if (capacity < needed && !grow(this, needed)) {
        return nullptr;
    }
    // The text is already in the buffer, so only the zero bytes and sentinel are laid out again.
    if (text == json) {
        return JsonText::initBuffer(json, capacity, nullptr);
    }
    return JsonText::initBuffer(json, capacity, text);
}

bool Status::assign(const Status& other) {
    if (&other == this) {
        return true;
    }
    // A zero capacity means `other` has no details, so only its code is copied.
    if (other.capacity == 0) {
        release();
        code = other.code;
        return true;
    }
    if (setJson(other.json) == nullptr) {
        return false;
    }
    code = other.code;
    return true;
}

bool Status::setCode(int32_t newCode) {
    bool taken = false;
    // Success takes any failure code, a positive code takes only a negative one, and a negative
    // code keeps its value; code 5 refuses 7.
    if (code == 0) {
        taken = newCode != 0;
    } else if (code > 0) {
        taken = newCode < 0;
    }
    if (!taken) {
        return false;
    }
    code = newCode;
    if (json != nullptr) {
        setJson(nullptr);
    }
    return true;
}

bool Status::merge(const Status& other, bool* jsonOk) {
    if (jsonOk != nullptr) {
        *jsonOk = true;
    }
    if (&other == this || !setCode(other.code)) {
        return false;
    }
    if (other.json != nullptr && setJson(other.json) == nullptr && jsonOk != nullptr) {
        *jsonOk = false;
    }
    return true;
}

bool Status::mergeFrom(Status&& other, bool* jsonOk) {
    if (jsonOk != nullptr) {
        *jsonOk = true;
    }
    if (&other == this || !setCode(other.code)) {
        return false;
    }
    // With the same grow function the buffer can be taken over rather than copied.
    if (grow == other.grow) {
        release();
        capacity = other.capacity;
        json = other.json;
        other.capacity = 0;
        other.json = nullptr;
    } else if (setJson(other.json) == nullptr && jsonOk != nullptr) {
        *jsonOk = false;
    }
    return true;
}

bool Status::setError(int32_t newCode, const ErrorLocation& location, bool* jsonOk) {
    if (jsonOk != nullptr) {
        *jsonOk = true;
    }
    if (!setCode(newCode)) {
        return false;
    }
    const JsonGrowHandler handler = growHandler();
    // Returns the closing brace of "{}", so each write appends; a null from any writer passes
    // through the rest and is checked once, while the code stays set.
    char* position = setJson(nullptr);
    position = JsonText::addString(position, "error_constant",
                                   location.errorConstant != nullptr ? location.errorConstant : "",
                                   handler);
    position = JsonText::addString(position, "file", location.file != nullptr ? location.file : "",
                                   handler);
    position = JsonText::addInt(position, "line", location.line, handler);
    if (location.component != nullptr) {
        position = JsonText::addString(position, "component", location.component, handler);
    }
    if (position == nullptr && jsonOk != nullptr) {
        *jsonOk = false;
    }
    return true;
}

char* Status::appendPoint(uint32_t minimumSize) {
    if (minimumSize > kLargestText || grow == nullptr) {
        return nullptr;
    }
    if (minimumSize + 2 > capacity && !grow(this, minimumSize + 2)) {
        return nullptr;
    }
    if (json == nullptr) {
        return nullptr;
    }
    return JsonText::endOfContainer(json);
}

char* Status::growAndRelocate(char* position) {
    if (json == nullptr || position == nullptr) {
        return nullptr;
    }
    const ptrdiff_t distance = position - json;
    const uint32_t before = capacity;
    // Capacity 512 asks for 1020 + 2 bytes, which `defaultGrow` rounds up to 1024.
    if (appendPoint(2 * capacity - 4) == nullptr) {
        return nullptr;
    }
    // A buffer manager that gave no more room would make the writers retry forever.
    if (capacity <= before) {
        return nullptr;
    }
    // The buffer may have moved, so the position is rebuilt from its offset.
    return json + distance;
}

char* Status::growAndRelocateCallback(char* position, void* self) {
    return static_cast<Status*>(self)->growAndRelocate(position);
}

}  // namespace kzerr
