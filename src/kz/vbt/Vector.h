#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "kz/vbt/NumericCast.h"
#include "kz/vbt/SafeInteger.h"

namespace kz {
namespace vbt {

// A growable array in one block of the system allocator. Its element count and byte size
// stay within 32 bits, since both cross the service's interfaces as 32-bit numbers; a larger
// request throws OutOfRange, a failed allocation std::bad_alloc.
template <class T>
class Vector {
    static_assert(std::is_nothrow_move_constructible<T>::value,
                  "elements move when the block grows");

public:
    using value_type = T;
    using size_type = size_t;
    using iterator = T*;
    using const_iterator = const T*;

    Vector() noexcept = default;
    Vector(const Vector& other) {
        // Built aside, so that a copy that fails half-way frees what it made.
        Vector copy;
        copy.reserve(other.size());
        for (const T& element : other) {
            copy.emplace_back(element);
        }
        swap(copy);
    }
    Vector(Vector&& other) noexcept { swap(other); }
    Vector& operator=(Vector other) noexcept {
        swap(other);
        return *this;
    }
    ~Vector() {
        clear();
        std::free(first_);
    }

    size_t size() const noexcept { return static_cast<size_t>(last_ - first_); }
    size_t capacity() const noexcept { return static_cast<size_t>(reserved_ - first_); }
    bool empty() const noexcept { return first_ == last_; }
    T* data() noexcept { return first_; }
    const T* data() const noexcept { return first_; }
    T* begin() noexcept { return first_; }
    T* end() noexcept { return last_; }
    const T* begin() const noexcept { return first_; }
    const T* end() const noexcept { return last_; }
    T& operator[](size_t index) noexcept { return first_[index]; }
    const T& operator[](size_t index) const noexcept { return first_[index]; }
    T& back() noexcept { return last_[-1]; }
    const T& back() const noexcept { return last_[-1]; }

    // Room for `count` elements without a further allocation.
    void reserve(size_t count) {
        const uint32_t elements = numericCast<uint32_t>(count);
        const uint32_t bytes = safeMultiply<uint32_t>(elements, sizeof(T));
        if (count <= capacity()) {
            return;
        }
        auto* block = static_cast<T*>(std::malloc(bytes));
        if (block == nullptr) {
            throw std::bad_alloc();
        }
        const size_t kept = size();
        std::uninitialized_move(first_, last_, block);
        clear();
        std::free(first_);
        first_ = block;
        last_ = block + kept;
        reserved_ = block + count;
    }

    template <class... Args>
    T& emplace_back(Args&&... args) {
        if (last_ == reserved_) {
            // The new element is built before the old ones move, so that an argument that
            // refers to an element of this vector is still valid.
            Vector larger;
            larger.reserve(grownCapacity());
            ::new (static_cast<void*>(larger.first_ + size())) T(std::forward<Args>(args)...);
            std::uninitialized_move(first_, last_, larger.first_);
            larger.last_ = larger.first_ + size() + 1;
            clear();
            swap(larger);
            return back();
        }
        ::new (static_cast<void*>(last_)) T(std::forward<Args>(args)...);
        ++last_;
        return back();
    }
    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }

    void pop_back() noexcept {
        --last_;
        last_->~T();
    }

    // Shortens, or lengthens with copies of `fill`.
    void resize(size_t count, const T& fill = T()) {
        if (count <= size()) {
            while (size() > count) {
                pop_back();
            }
            return;
        }
        const T copy(fill);  // `fill` may be an element that the reserve moves
        reserve(count);
        while (size() < count) {
            ::new (static_cast<void*>(last_)) T(copy);
            ++last_;
        }
    }

    void clear() noexcept {
        while (last_ != first_) {
            pop_back();
        }
    }

    void swap(Vector& other) noexcept {
        std::swap(first_, other.first_);
        std::swap(last_, other.last_);
        std::swap(reserved_, other.reserved_);
    }

private:
    size_t grownCapacity() const {
        const size_t needed = safeAdd<uint32_t>(numericCast<uint32_t>(size()), 1u);
        const size_t largest = UINT32_MAX / sizeof(T);
        return std::max(needed, std::min(capacity() * 2, largest));
    }

    T* first_ = nullptr;
    T* last_ = nullptr;
    T* reserved_ = nullptr;
};

}  // namespace vbt
}  // namespace kz
