#include "miivi/iviwrapper/BoundedTextBuffer.h"

#include <cstring>

namespace miivi {

namespace {

constexpr size_t kLongestSequence = 4;

bool isContinuationByte(unsigned char byte) {
    return (byte & 0xC0u) == 0x80u;
}

// Bytes of the UTF-8 sequence that `lead` begins; 0 for a byte that begins none.
size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80u) {
        return 1;
    }
    if ((lead & 0xE0u) == 0xC0u) {
        return 2;
    }
    if ((lead & 0xF0u) == 0xE0u) {
        return 3;
    }
    if ((lead & 0xF8u) == 0xF0u) {
        return 4;
    }
    return 0;
}

// The longest head of text[0, length) of at most `room` bytes that ends at a character
// boundary: a UTF-8 sequence that the cut would split goes whole. Bytes that are no valid
// sequence are cut where the room ends.
size_t cutPoint(const char* text, size_t length, size_t room) {
    if (length <= room) {
        return length;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t start = room;
    while (start > 0 && room - start < kLongestSequence - 1 && isContinuationByte(bytes[start])) {
        --start;
    }
    if (start == room || isContinuationByte(bytes[start])) {
        return room;
    }
    const size_t needed = sequenceLength(bytes[start]);
    return needed > room - start ? start : room;
}

}  // namespace

BoundedTextBuffer::BoundedTextBuffer(char* buffer, size_t capacity)
    : buffer_(buffer), capacity_(capacity) {
    if (capacity_ > 0) {
        buffer_[0] = '\0';
    }
}

bool BoundedTextBuffer::append(const char* text) {
    if (full_) {
        return false;
    }
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length == 0) {
        return true;
    }
    // One byte always stays for the terminating zero.
    const size_t room = written_ + 1 < capacity_ ? capacity_ - written_ - 1 : 0;
    const size_t count = cutPoint(text, length, room);
    if (count > 0) {
        std::memcpy(buffer_ + written_, text, count);
        written_ += count;
        buffer_[written_] = '\0';
    }
    full_ = count < length;
    return !full_;
}

}  // namespace miivi
