#pragma once

#include <cstddef>

namespace miivi {

// Fills a caller-owned character array piece by piece, always keeping it terminated; a text that
// does not fit is cut. Never owns the array.
class BoundedTextBuffer {
public:
    BoundedTextBuffer(char* buffer, size_t capacity) : buffer_(buffer), capacity_(capacity) {}

    // True when the whole text fitted; an empty text always fits.
    bool append(const char* text);
    size_t length() const { return written_; }

private:
    char* buffer_;
    size_t capacity_;
    size_t written_ = 0;
};

}  // namespace miivi
