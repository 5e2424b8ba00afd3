#include "miivi/iviwrapper/BoundedTextBuffer.h"

#include <algorithm>
#include <cstring>

namespace miivi {

bool BoundedTextBuffer::append(const char* text) {
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length == 0) {
        return true;
    }
    // One byte always stays for the terminating zero.
    const size_t room = written_ + 1 < capacity_ ? capacity_ - written_ - 1 : 0;
    if (room == 0) {
        return false;
    }
    const size_t count = std::min(room, length);
    std::memcpy(buffer_ + written_, text, count);
    written_ += count;
    buffer_[written_] = '\0';
    return length <= room;
}

}  // namespace miivi
