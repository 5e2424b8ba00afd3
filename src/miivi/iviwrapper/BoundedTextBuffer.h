#pragma once

#include <cstddef>

namespace miivi {

// Fills a caller-owned character array piece by piece, always keeping it terminated: an array
// of at least one byte holds a text from the start, the empty one until something is appended.
// A text that does not fit is cut before the first UTF-8 character that does not fit whole, and
// the buffer counts as full from then on. Never owns the array.
class BoundedTextBuffer {
public:
    BoundedTextBuffer(char* buffer, size_t capacity);

    // True when the whole text fitted; an empty text always fits, except into a full buffer.
    bool append(const char* text);
    size_t length() const { return written_; }

private:
    char* buffer_;
    size_t capacity_;
    size_t written_ = 0;
    bool full_ = false;
};

}  // namespace miivi
