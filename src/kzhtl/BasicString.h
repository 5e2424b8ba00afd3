#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

namespace kzhtl {

// Growable, NUL-terminated string that reports failures into the error record of its allocator
// policy instead of throwing. Every operation taking a record does nothing when the record
// already holds an error. Owns its block; moving is free, copying would need a record and is
// therefore not offered.
//
// AllocatorT provides: StatusType; static bool failed(const StatusType&);
// static char* allocate(uint64_t bytes, StatusType&) (reports a shortage of memory);
// static void release(char*); static void reportOverflow(StatusType&).
template <class AllocatorT>
class BasicString {
public:
    using Allocator = AllocatorT;
    using StatusType = typename AllocatorT::StatusType;

    static constexpr uint64_t kMinimumCapacity = 127;

    BasicString() noexcept = default;

    BasicString(const char* text, StatusType& status) {
        if (Allocator::failed(status)) {
            return;
        }
        const uint64_t length = text != nullptr ? std::strlen(text) : 0;
        if (reserve(length, status)) {
            std::memcpy(data_, text, length);
            data_[length] = '\0';
            length_ = length;
        }
    }

    BasicString(const BasicString&) = delete;
    BasicString& operator=(const BasicString&) = delete;

    BasicString(BasicString&& other) noexcept { swap(other); }
    BasicString& operator=(BasicString&& other) noexcept {
        BasicString(std::move(other)).swap(*this);
        return *this;
    }

    ~BasicString() { Allocator::release(data_); }

    void swap(BasicString& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(capacity_, other.capacity_);
        std::swap(length_, other.length_);
    }

    // Makes room for n characters. A string that has never allocated always allocates; growth
    // is at least 127 characters and at least half the current capacity.
    bool reserve(uint64_t n, StatusType& status) {
        if (Allocator::failed(status)) {
            return false;
        }
        if (capacity_ >= n && capacity_ != 0) {
            return true;
        }
        constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
        uint64_t newCapacity = n > kMinimumCapacity ? n : kMinimumCapacity;
        if (capacity_ <= kMax - capacity_ / 2 && capacity_ + capacity_ / 2 > newCapacity) {
            newCapacity = capacity_ + capacity_ / 2;
        }
        if (newCapacity == kMax) {
            Allocator::reportOverflow(status);
            return false;
        }
        char* block = Allocator::allocate(newCapacity + 1, status);
        if (block == nullptr) {
            return false;
        }
        if (length_ != 0) {
            std::memcpy(block, data_, length_);
        }
        block[length_] = '\0';
        Allocator::release(data_);
        data_ = block;
        capacity_ = newCapacity;
        return true;
    }

    bool assign(const char* text, StatusType& status) {
        return assign(text, text != nullptr ? std::strlen(text) : 0, status);
    }

    // Copies n characters. When they do not fit, a new block is filled and exchanged with the
    // old one, so a failed allocation leaves the string as it was.
    bool assign(const char* text, uint64_t n, StatusType& status) {
        if (Allocator::failed(status)) {
            return false;
        }
        if (text == nullptr || n == 0) {
            clear();
            return true;
        }
        if (data_ != nullptr && n <= capacity_) {
            std::memmove(data_, text, n);  // the text may lie inside this string
            data_[n] = '\0';
            length_ = n;
            return true;
        }
        BasicString replacement;
        if (!replacement.reserve(n, status)) {
            return false;
        }
        std::memcpy(replacement.data_, text, n);
        replacement.data_[n] = '\0';
        replacement.length_ = n;
        swap(replacement);
        return true;
    }

    bool append(const char* text, StatusType& status) {
        return append(text, text != nullptr ? std::strlen(text) : 0, status);
    }

    // Appends count characters, which may lie inside this string.
    bool append(const char* text, uint64_t count, StatusType& status) {
        if (Allocator::failed(status)) {
            return false;
        }
        if (text == nullptr || count == 0) {
            return true;
        }
        if (count > std::numeric_limits<uint64_t>::max() - length_) {
            Allocator::reportOverflow(status);
            return false;
        }
        const uint64_t newLength = length_ + count;
        if (data_ == nullptr || newLength > capacity_) {
            const std::less<const char*> before;
            const bool inside =
                data_ != nullptr && !before(text, data_) && before(text, data_ + length_ + 1);
            const uint64_t offset = inside ? static_cast<uint64_t>(text - data_) : 0;
            if (!reserve(newLength, status)) {
                return false;
            }
            if (inside) {
                text = data_ + offset;
            }
        }
        std::memmove(data_ + length_, text, count);
        length_ = newLength;
        data_[length_] = '\0';
        return true;
    }

    // Removes min(count, length - position) characters at position.
    void erase(uint64_t position, uint64_t count) {
        if (position >= length_) {
            return;
        }
        const uint64_t removed = count < length_ - position ? count : length_ - position;
        std::memmove(data_ + position, data_ + position + removed,
                     length_ - position - removed + 1);
        length_ -= removed;
    }

    void clear() {
        if (data_ != nullptr) {
            data_[0] = '\0';
        }
        length_ = 0;
    }

    // Null until the first allocation.
    const char* data() const { return data_; }
    const char* c_str() const { return data_ != nullptr ? data_ : ""; }
    uint64_t size() const { return length_; }
    uint64_t capacity() const { return capacity_; }
    bool empty() const { return length_ == 0; }

private:
    char* data_ = nullptr;
    uint64_t capacity_ = 0;  // characters that fit without the terminating NUL
    uint64_t length_ = 0;
};

}  // namespace kzhtl
