/*
 * Views one counted block of the shared switch-state buffer, reading and writing the count in the
 * block's first bytes on each call so that every view of the block agrees. Each writable path
 * calls noteChange before touching bytes, which reports the whole block to the change log once per
 * round; const accessors note nothing.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>

#include "sass/switchstate/BufferElement.h"
#include "sass/switchstate/BufferWrapperErrors.h"
#include "sass/switchstate/FixedCapacityContainerBase.h"
#include "sass/switchstate/SwitchStateChangeLog.h"

namespace sass {

// Views a block {unsigned 32-bit count; T elements[capacity]} of the buffer. Owns nothing. With a
// change log, every writable access notes the whole block there (once per round of the log).
template <typename T>
class FixedCapacity1DBufferWrapper final : public FixedCapacityContainerBase<T> {
public:
    using Base = FixedCapacityContainerBase<T>;
    using typename Base::element_type;
    using typename Base::value_type;

    // Elements start right after the count, at no particular alignment.
    static_assert(alignof(element_type) == 1, "blocks of the buffer are not aligned");
    static_assert(std::is_trivially_copyable<element_type>::value, "elements are raw bytes");

    // count: the block's first byte. Refuses a null block, a capacity of 0 and a capacity below
    // the count already stored; the stored count is left as it is. changes: not owned, or null.
    FixedCapacity1DBufferWrapper(unsigned char* count, size_t capacity,
                                 SwitchStateChangeLog* changes = nullptr)
        : capacity_(capacity),
          count_(nonNull(count)),
          elements_(reinterpret_cast<element_type*>(count_ + kCountSize)),
          changes_(changes) {
        // Capacity 3 over a stored count of 5 is refused, so size() never exceeds the slots.
        if (capacity == 0 || capacity < loadCount(count_)) {
            raiseInsufficientCapacity();
        }
    }
    // Another view of the same block; the two-dimensional view keeps its rows in a vector.
    FixedCapacity1DBufferWrapper(FixedCapacity1DBufferWrapper&&) = default;
    FixedCapacity1DBufferWrapper(const FixedCapacity1DBufferWrapper&) = delete;
    ~FixedCapacity1DBufferWrapper() override = default;

    // Read on each call, so a count written through another view of this block shows at once.
    size_t size() const override { return loadCount(count_); }
    element_type* begin() override {
        noteChange();
        return elements_;
    }
    const element_type* begin() const override { return elements_; }
    element_type* end() override {
        noteChange();
        return elements_ + size();
    }
    const element_type* end() const override { return elements_ + size(); }
    size_t capacity() const override { return capacity_; }

    void assign(const Base& other) override {
        if (other.capacity() != capacity_) {
            raiseDataMismatch();
        }
        noteChange();
        const size_t count = other.size();
        // memmove: the other view may be this one.
        std::memmove(static_cast<void*>(elements_), static_cast<const void*>(other.begin()),
                     count * sizeof(element_type));
        storeCount(count_, count);
    }

    element_type& at(size_t index) override {
        // Checked against capacity, not size: with count 2 and capacity 8, index 4 is reachable.
        if (index >= capacity_) {
            raiseIndexBeyondCapacity(index);
        }
        noteChange();
        return elements_[index];
    }
    const element_type& at(size_t index) const override {
        if (index >= capacity_) {
            raiseIndexBeyondCapacity(index);
        }
        return elements_[index];
    }

    bool equals(const Base& other) const override {
        const size_t count = size();
        if (other.capacity() != capacity_ || other.size() != count) {
            return false;
        }
        const element_type* theirs = other.begin();
        for (size_t index = 0; index < count; ++index) {
            // Uses the element's own ==, not a byte compare.
            if (!(elements_[index] == theirs[index])) {
                return false;
            }
        }
        return true;
    }

    void pushBack(const value_type& value) override {
        const size_t count = size();
        // The new element goes to slot count, then the count grows by one.
        if (count >= capacity_) {
            raiseBufferIsFull();
        }
        noteChange();
        elements_[count] = value;
        storeCount(count_, count + 1);
    }

    void erase(const element_type* position) override {
        const size_t count = size();
        const std::less<const element_type*> before;
        // std::less orders any two pointers, where plain < on unrelated pointers is unspecified;
        // position must lie in [elements, elements + count).
        if (before(position, elements_) || !before(position, elements_ + count)) {
            raiseInvalidPosition();
        }
        noteChange();
        const size_t index = static_cast<size_t>(position - elements_);
        // Count 5, index 1: elements 2 to 4 move to slots 1 to 3, and slot 4 keeps its old bytes.
        std::memmove(static_cast<void*>(elements_ + index),
                     static_cast<const void*>(elements_ + index + 1),
                     (count - index - 1) * sizeof(element_type));
        storeCount(count_, count - 1);
    }

    void setSize(size_t size) override {
        if (size > capacity_) {
            raiseInsufficientCapacity();
        }
        noteChange();
        storeCount(count_, size);
    }

private:
    void noteChange() {
        // After the first note in a round, each write costs one comparison; clear() bumps the
        // round so the next write notes again.
        if (changes_ != nullptr && notedRound_ != changes_->round()) {
            // Covers every slot up to capacity, not only the used ones, so a later growth of the
            // count is already noted.
            changes_->note(count_, kCountSize + capacity_ * sizeof(element_type));
            notedRound_ = changes_->round();
        }
    }

    static unsigned char* nonNull(unsigned char* count) {
        if (count == nullptr) {
            raiseNullBuffer();
        }
        return count;
    }

    size_t capacity_;
    unsigned char* count_;
    element_type* elements_;
    SwitchStateChangeLog* changes_;
    // No round is 0, since the log starts at 1, so the first write always notes.
    uint64_t notedRound_ = 0;
};

}  // namespace sass
