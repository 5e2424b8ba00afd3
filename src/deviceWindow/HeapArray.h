#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

#include "kzvold/tStatus.h"

namespace devicewindow {

// An owned heap array of trivially copyable elements, released with its scope on every path.
// A failed allocation, or a count whose byte size does not fit, is -52000 and leaves the
// array empty.
template <class T>
class HeapArray {
    static_assert(std::is_trivially_copyable<T>::value, "elements are plain bytes");

public:
    HeapArray() = default;
    HeapArray(uint64_t count, nKZVOLDS100::tStatus& status) { allocate(count, status); }
    ~HeapArray() { release(); }

    HeapArray(const HeapArray&) = delete;
    HeapArray& operator=(const HeapArray&) = delete;
    HeapArray(HeapArray&& other) noexcept { swap(other); }
    HeapArray& operator=(HeapArray&& other) noexcept {
        HeapArray(std::move(other)).swap(*this);
        return *this;
    }

    // Replaces the contents by count elements whose bytes are unspecified; nothing when the
    // status holds an error. A count of 0 leaves the array empty.
    bool allocate(uint64_t count, nKZVOLDS100::tStatus& status) {
        if (status.isError()) {
            return false;
        }
        release();
        if (count == 0) {
            return true;
        }
        if (count > std::numeric_limits<size_t>::max() / sizeof(T)) {
            KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_memoryFull);
            return false;
        }
        void* block = std::malloc(static_cast<size_t>(count) * sizeof(T));
        if (block == nullptr) {
            KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_memoryFull);
            return false;
        }
        data_ = static_cast<T*>(block);
        count_ = count;
        return true;
    }

    // allocate, then every byte set to fill.
    bool allocateFilled(uint64_t count, uint8_t fill, nKZVOLDS100::tStatus& status) {
        if (!allocate(count, status)) {
            return false;
        }
        if (data_ != nullptr) {
            std::memset(static_cast<void*>(data_), fill, static_cast<size_t>(count_) * sizeof(T));
        }
        return true;
    }

    void release() {
        std::free(data_);
        data_ = nullptr;
        count_ = 0;
    }

    void swap(HeapArray& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(count_, other.count_);
    }

    T* data() const { return data_; }
    uint64_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    T& operator[](uint64_t index) const { return data_[index]; }

private:
    T* data_ = nullptr;
    uint64_t count_ = 0;
};

}  // namespace devicewindow
