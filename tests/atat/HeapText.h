#pragma once

#include <cstring>
#include <memory>
#include <string>

namespace atat {

// A copy of some bytes in a heap block of exactly their size, without a NUL after them, so that
// AddressSanitizer reports any read past the end.
class HeapText {
public:
    explicit HeapText(const std::string& bytes)
        : size_(bytes.size()), bytes_(new char[bytes.size()]) {
        std::memcpy(bytes_.get(), bytes.data(), size_);
    }
    const char* begin() const { return bytes_.get(); }
    const char* end() const { return bytes_.get() + size_; }

private:
    size_t size_;
    std::unique_ptr<char[]> bytes_;
};

}  // namespace atat
