#pragma once

#include <cstdint>

#include "deviceWindow/HeapArray.h"
#include "kzvold/tStatus.h"

namespace devicewindow {

// An owned heap array whose elements all start as one fill value, written block by block when a
// range is first prepared: the pages of a large array that is mostly never used are never
// touched. Failures follow HeapArray (-52000, the array left empty).
template <class T>
class LazilyFilledArray {
public:
    static constexpr uint64_t kBlockSize = 4096;

    // count elements equal to fill, none of them written yet.
    bool allocate(uint64_t count, const T& fill, nKZVOLDS100::tStatus& status) {
        if (!items_.allocate(count, status)) {
            return false;
        }
        if (!filledBlocks_.allocateFilled((count + kBlockSize - 1) / kBlockSize, 0, status)) {
            items_.release();
            return false;
        }
        fill_ = fill;
        return true;
    }

    // Writes the fill value into the blocks of [begin, end) that never had it; end <= size().
    void prepare(uint64_t begin, uint64_t end) {
        if (begin >= end) {
            return;
        }
        for (uint64_t block = begin / kBlockSize; block <= (end - 1) / kBlockSize; ++block) {
            if (filledBlocks_[block] == 0) {
                const uint64_t first = block * kBlockSize;
                const uint64_t last = first + kBlockSize < size() ? first + kBlockSize : size();
                for (uint64_t at = first; at < last; ++at) {
                    items_[at] = fill_;
                }
                filledBlocks_[block] = 1;
            }
        }
    }

    // The element at index, prepared or not.
    T valueAt(uint64_t index) const {
        return filledBlocks_[index / kBlockSize] != 0 ? items_[index] : fill_;
    }

    // Only within a prepared range.
    T& operator[](uint64_t index) const { return items_[index]; }
    T* data() const { return items_.data(); }
    uint64_t size() const { return items_.size(); }

private:
    HeapArray<T> items_;
    HeapArray<uint8_t> filledBlocks_;
    T fill_{};
};

}  // namespace devicewindow
