/*
 * Backs the simulated window with a lazily filled block of 0xFF bytes. read and write prepare the
 * touched blocks before copying, so the raw bytes of never-filled blocks are never seen.
 */
#include "deviceWindow/memoryWindow/MemoryAccessor.h"

#include <cstring>

namespace devicewindow {

MemoryAccessor::MemoryAccessor(uint64_t size, nKZVOLDS100::tStatus& status) {
    // On failure, capacity and size stay 0, so getSize reports an empty block.
    if (block_.allocate(size, 0xFF, status)) {
        capacity_ = size;
        size_ = size;
    }
}

void MemoryAccessor::read(uint64_t offset, uint64_t size, uint8_t* out,
                          nKZVOLDS100::tStatus& status) {
    if (!status.isError() && size != 0) {
        block_.prepare(offset, offset + size);
        std::memcpy(out, block_.data() + offset, size);
    }
}

void MemoryAccessor::write(const uint8_t* data, uint64_t offset, uint64_t size,
                           nKZVOLDS100::tStatus& status) {
    if (!status.isError() && size != 0) {
        block_.prepare(offset, offset + size);
        std::memcpy(block_.data() + offset, data, size);
    }
}

}  // namespace devicewindow
