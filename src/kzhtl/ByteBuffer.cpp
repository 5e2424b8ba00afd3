/*
 * Implements ByteBuffer's growth, insertion and replacement over one malloc'd block. Each path
 * that needs a bigger block first builds the complete new contents in a fresh block and then hands
 * it to adopt, which frees the old block. A failed malloc therefore leaves the buffer unchanged,
 * and a source inside the old block stays readable while it is copied. checkedGrowth and
 * allocateFor supply the new size and capacity, while insertions that fit shift the tail in place.
 */
#include "kzhtl/ByteBuffer.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>

#include "kzvold/StatusCodes.h"

namespace kzhtl {

using nKZVOLDS100::tStatus;

namespace {

constexpr uint64_t kMinimumCapacity = 8;
constexpr uint64_t kMaximumSize = std::numeric_limits<uint64_t>::max();

// True when pointer is in [first, last). std::less gives a total order even for unrelated
// pointers, and a null first (no block yet) never matches.
bool lies(const uint8_t* pointer, const uint8_t* first, const uint8_t* last) {
    const std::less<const uint8_t*> before;
    return first != nullptr && !before(pointer, first) && before(pointer, last);
}

}  // namespace

ByteBuffer::~ByteBuffer() {
    std::free(data_);
}

void ByteBuffer::swap(ByteBuffer& other) noexcept {
    std::swap(capacity_, other.capacity_);
    std::swap(size_, other.size_);
    std::swap(data_, other.data_);
}

// Returns 0 as its failure signal. Callers have already rejected empty insertions, so a valid new
// size is always at least 1.
uint64_t ByteBuffer::checkedGrowth(uint64_t position, uint64_t length, tStatus& status) const {
    if (position > size_) {
        KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_invalidParameter);
        return 0;
    }
    // An overflowing size is reported as memory-full, the same as a failed allocation.
    if (length > kMaximumSize - size_) {
        KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_memoryFull);
        return 0;
    }
    return size_ + length;
}

uint8_t* ByteBuffer::allocateFor(uint64_t newSize, uint64_t& newCapacity, tStatus& status) const {
    // Grows by half the capacity, saturating at the maximum. For example, capacity 10 gives 15 and
    // capacity 4 gives 6, which is raised to 8; a requested size of 20 beats 15.
    uint64_t grown =
        capacity_ <= kMaximumSize - capacity_ / 2 ? capacity_ + capacity_ / 2 : kMaximumSize;
    if (grown < kMinimumCapacity) {
        grown = kMinimumCapacity;
    }
    newCapacity = newSize > grown ? newSize : grown;
    auto* block = static_cast<uint8_t*>(std::malloc(newCapacity));
    if (block == nullptr) {
        KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_memoryFull);
    }
    return block;
}

void ByteBuffer::adopt(uint8_t* block, uint64_t capacity, uint64_t size) {
    std::free(data_);
    data_ = block;
    capacity_ = capacity;
    size_ = size;
}

void ByteBuffer::insertFill(uint64_t position, uint8_t value, uint64_t count, tStatus& status) {
    if (status.isError() || count == 0) {
        return;
    }
    const uint64_t newSize = checkedGrowth(position, count, status);
    // checkedGrowth has already written the reason into status.
    if (newSize == 0) {
        return;
    }
    const uint64_t tail = size_ - position;
    if (newSize <= capacity_) {
        // memmove is needed because the tail's old and new places overlap.
        std::memmove(data_ + position + count, data_ + position, tail);
        std::memset(data_ + position, value, count);
        size_ = newSize;
        return;
    }
    uint64_t newCapacity = 0;
    uint8_t* block = allocateFor(newSize, newCapacity, status);
    if (block == nullptr) {
        return;
    }
    // These guards keep a null data_ from reaching memcpy when the buffer has no block yet.
    if (position != 0) {
        std::memcpy(block, data_, position);
    }
    std::memset(block + position, value, count);
    if (tail != 0) {
        std::memcpy(block + position + count, data_ + position, tail);
    }
    adopt(block, newCapacity, newSize);
}

void ByteBuffer::insertRange(uint64_t position, const uint8_t* first, const uint8_t* last,
                             tStatus& status) {
    if (status.isError() || first == last) {
        return;
    }
    const uint64_t count = static_cast<uint64_t>(last - first);
    const uint64_t newSize = checkedGrowth(position, count, status);
    if (newSize == 0) {
        return;
    }
    const uint64_t tail = size_ - position;
    if (newSize > capacity_) {
        // The old block, and with it a source inside it, stays intact until adopt.
        uint64_t newCapacity = 0;
        uint8_t* block = allocateFor(newSize, newCapacity, status);
        if (block == nullptr) {
            return;
        }
        if (position != 0) {
            std::memcpy(block, data_, position);
        }
        std::memcpy(block + position, first, count);
        if (tail != 0) {
            std::memcpy(block + position + count, data_ + position, tail);
        }
        adopt(block, newCapacity, newSize);
        return;
    }
    // A source outside the block cannot be disturbed by shifting the tail, so it is copied
    // straight in.
    if (!lies(first, data_, data_ + capacity_)) {
        std::memmove(data_ + position + count, data_ + position, tail);
        std::memcpy(data_ + position, first, count);
        size_ = newSize;
        return;
    }
    // The source lies in this block: the part of it at or after position moves up with the tail.
    const uint64_t source = static_cast<uint64_t>(first - data_);
    std::memmove(data_ + position + count, data_ + position, tail);
    // below is how much of the source lies before position and so stays put; the rest has moved up
    // by count together with the tail.
    const uint64_t below =
        source < position ? (position - source < count ? position - source : count) : 0;
    std::memmove(data_ + position, data_ + source, below);
    // Example: "ABCDEF" with capacity 9 or more, inserting the 3 bytes at 1 into position 2. The
    // tail shift gives ABCDECDEF, below is 1, so B is copied to 2 and CD is copied from 5 to 3,
    // giving ABBCDCDEF.
    std::memmove(data_ + position + below, data_ + source + below + count, count - below);
    size_ = newSize;
}

// The block is exactly the requested size, with no growth factor.
void ByteBuffer::reserve(uint64_t capacity, tStatus& status) {
    if (status.isError() || capacity <= capacity_) {
        return;
    }
    auto* block = static_cast<uint8_t*>(std::malloc(capacity));
    if (block == nullptr) {
        KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_memoryFull);
        return;
    }
    if (size_ != 0) {
        std::memcpy(block, data_, size_);
    }
    adopt(block, capacity, size_);
}

void ByteBuffer::assign(const uint8_t* source, uint64_t n, tStatus& status) {
    if (status.isError()) {
        return;
    }
    // A block that is large enough is reused through insertRange, which runs with an empty buffer
    // and so never shifts a tail. When n is 0, insertRange returns early and the buffer stays
    // empty.
    if (n <= capacity_ && !lies(source, data_, data_ + capacity_)) {
        size_ = 0;
        insertRange(0, source, source + n, status);
        return;
    }
    if (n == 0) {
        size_ = 0;
        return;
    }
    // A source inside the block takes this path even when it would fit. It is copied out before
    // adopt frees the block it lies in.
    auto* block = static_cast<uint8_t*>(std::malloc(n));
    if (block == nullptr) {
        KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_memoryFull);
        return;
    }
    std::memcpy(block, source, n);
    adopt(block, n, n);
}

}  // namespace kzhtl
