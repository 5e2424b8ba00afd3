#pragma once

#include <cstdint>

namespace nKZVOLD000 {

// The platform container string. It reports no status: a failed allocation only raises the
// allocation-failed flag, which the caller turns into -52000 with its own location.
class tBasicString {
public:
    tBasicString() noexcept = default;
    tBasicString(const tBasicString&) = delete;
    tBasicString& operator=(const tBasicString&) = delete;
    tBasicString(tBasicString&& other) noexcept { swap(other); }
    tBasicString& operator=(tBasicString&& other) noexcept;
    ~tBasicString();

    void swap(tBasicString& other) noexcept;

    // Copies n characters. A text longer than the capacity gets an exactly sized block; when
    // that allocation fails the string is unchanged and the flag is raised, otherwise the
    // flag is cleared. n = 0 empties the string.
    tBasicString& assign(const char* text, uint64_t n);

    // Removes min(count, length - position) characters at position.
    tBasicString& erase(uint64_t position, uint64_t count);

    const char* data() const { return data_; }  // null until the first allocation
    const char* c_str() const { return data_ != nullptr ? data_ : ""; }
    uint64_t size() const { return length_; }
    uint64_t capacity() const { return capacity_; }
    bool allocationFailed() const { return allocationFailed_; }

private:
    char* data_ = nullptr;
    uint64_t capacity_ = 0;
    uint64_t length_ = 0;
    bool allocationFailed_ = false;
};

}  // namespace nKZVOLD000
