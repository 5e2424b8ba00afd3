/*
 * Implements the container string's move, swap, assign and erase on one heap block that holds
 * capacity_ characters plus a NUL. Move assignment builds a temporary from the source and swaps it
 * in, so the old block is freed by the temporary's destructor. assign reuses the block when the
 * text fits and replaces it otherwise.
 */
#include "kzvold/tBasicString.h"

#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace nKZVOLD000 {

tBasicString& tBasicString::operator=(tBasicString&& other) noexcept {
    // The temporary takes other's block by swap, leaving other empty, then swaps with this; it
    // ends up holding this string's old block and deletes it on return.
    tBasicString(std::move(other)).swap(*this);
    return *this;
}

tBasicString::~tBasicString() {
    delete[] data_;
}

void tBasicString::swap(tBasicString& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(capacity_, other.capacity_);
    std::swap(length_, other.length_);
    std::swap(allocationFailed_, other.allocationFailed_);
}

tBasicString& tBasicString::assign(const char* text, uint64_t n) {
    if (text == nullptr) {
        n = 0;
    }
    if (n > capacity_) {
        char* block =
            n < std::numeric_limits<uint64_t>::max() ? new (std::nothrow) char[n + 1] : nullptr;
        if (block == nullptr) {
            allocationFailed_ = true;
            return *this;
        }
        // The text is copied before the old block is deleted, so a text lying inside this string
        // is still readable here.
        std::memcpy(block, text, n);
        block[n] = '\0';
        delete[] data_;
        data_ = block;
        capacity_ = n;
        length_ = n;
        allocationFailed_ = false;
        return *this;
    }
    // With no block yet the capacity is 0, so n is 0 here; data_ stays null and c_str yields an
    // empty string.
    if (data_ != nullptr) {
        if (n != 0) {
            std::memmove(data_, text, n);  // the text may lie inside this string
        }
        data_[n] = '\0';
    }
    length_ = n;
    return *this;
}

tBasicString& tBasicString::erase(uint64_t position, uint64_t count) {
    if (position >= length_) {
        return *this;
    }
    // Example: length 10, position 7, count 5 gives removed = min(5, 3) = 3, and the memmove moves
    // 10 - 7 - 3 + 1 = 1 byte, the NUL, to offset 7.
    const uint64_t removed = count < length_ - position ? count : length_ - position;
    std::memmove(data_ + position, data_ + position + removed, length_ - position - removed + 1);
    length_ -= removed;
    return *this;
}

}  // namespace nKZVOLD000
