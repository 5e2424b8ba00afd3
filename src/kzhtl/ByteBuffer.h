#pragma once

#include <cstdint>

#include "kzvold/tStatus.h"

namespace kzhtl {

// Growable byte buffer over one malloc'd block. Operations that take a platform status do
// nothing when it already holds an error and report a shortage of memory as -52000, leaving the
// buffer as it was. Owns its block; moving is free, copying would need a status and is therefore
// not offered.
class ByteBuffer {
public:
    ByteBuffer() noexcept = default;
    ~ByteBuffer();

    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ByteBuffer(ByteBuffer&& other) noexcept { swap(other); }
    ByteBuffer& operator=(ByteBuffer&& other) noexcept {
        ByteBuffer(static_cast<ByteBuffer&&>(other)).swap(*this);
        return *this;
    }

    void swap(ByteBuffer& other) noexcept;

    // Inserts count copies of value at position (at most size(); a larger position is -52005).
    void insertFill(uint64_t position, uint8_t value, uint64_t count, nKZVOLDS100::tStatus& status);
    // Inserts the bytes [first, last) at position; they may lie inside this buffer.
    void insertRange(uint64_t position, const uint8_t* first, const uint8_t* last,
                     nKZVOLDS100::tStatus& status);

    // Replaces the contents by n bytes of source. A block that is large enough is reused, so its
    // address stays the same, unless the source lies inside it; otherwise a block of exactly n
    // bytes takes its place.
    void assign(const uint8_t* source, uint64_t n, nKZVOLDS100::tStatus& status);
    void assign(const ByteBuffer& source, nKZVOLDS100::tStatus& status) {
        assign(source.data(), source.size(), status);
    }

    // Gives the buffer a block of exactly capacity bytes when its own is smaller; the contents
    // stay and the bytes beyond them are not written.
    void reserve(uint64_t capacity, nKZVOLDS100::tStatus& status);

    // Keeps the first size bytes (no change when size is not smaller); the block stays.
    void truncate(uint64_t size) {
        if (size < size_) {
            size_ = size;
        }
    }
    void clear() { size_ = 0; }

    // Null until the first allocation.
    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    uint64_t size() const { return size_; }
    uint64_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }

private:
    // Checks an insertion of length bytes at position; the new size, or 0 after reporting why
    // it cannot be done.
    uint64_t checkedGrowth(uint64_t position, uint64_t length, nKZVOLDS100::tStatus& status) const;
    // A block for the new size, grown by at least half the capacity (8 bytes at least); null
    // after reporting -52000.
    uint8_t* allocateFor(uint64_t newSize, uint64_t& newCapacity,
                         nKZVOLDS100::tStatus& status) const;
    // Takes over a block whose bytes are complete, freeing the old one.
    void adopt(uint8_t* block, uint64_t capacity, uint64_t size);

    uint64_t capacity_ = 0;
    uint64_t size_ = 0;
    uint8_t* data_ = nullptr;
};

}  // namespace kzhtl
