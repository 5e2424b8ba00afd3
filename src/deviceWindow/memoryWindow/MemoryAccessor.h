#pragma once

#include <cstdint>

#include "deviceWindow/LazilyFilledArray.h"
#include "deviceWindow/memoryWindow/MemoryAccessorInterface.h"

namespace devicewindow {

// Heap memory that starts erased (every byte 0xFF), written so where it is first used. No
// transactions, no range checks.
class MemoryAccessor : public MemoryAccessorInterface {
public:
    // -52000 when the block cannot be allocated; a size of 0 allocates nothing.
    MemoryAccessor(uint64_t size, nKZVOLDS100::tStatus& status);

    void beginRead(nKZVOLDS100::tStatus&) override {}
    void beginWrite(nKZVOLDS100::tStatus&) override {}
    void endRead(nKZVOLDS100::tStatus&) override {}
    void endWrite(nKZVOLDS100::tStatus&) override {}
    void read(uint64_t offset, uint64_t size, uint8_t* out, nKZVOLDS100::tStatus& status) override;
    void write(const uint8_t* data, uint64_t offset, uint64_t size,
               nKZVOLDS100::tStatus& status) override;
    uint64_t getSize() override { return size_; }

private:
    uint64_t capacity_ = 0;
    uint64_t size_ = 0;
    LazilyFilledArray<uint8_t> block_;
};

}  // namespace devicewindow
