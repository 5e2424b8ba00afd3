#pragma once

#include <unistd.h>

#include <utility>

namespace kzjsonconfig {

// Owns one file descriptor and closes it at the end of its scope.
class UniqueDescriptor {
public:
    UniqueDescriptor() = default;
    explicit UniqueDescriptor(int descriptor) : descriptor_(descriptor) {}
    UniqueDescriptor(UniqueDescriptor&& other) noexcept
        : descriptor_(std::exchange(other.descriptor_, -1)) {}
    UniqueDescriptor& operator=(UniqueDescriptor&& other) noexcept {
        if (this != &other) {
            reset(std::exchange(other.descriptor_, -1));
        }
        return *this;
    }
    UniqueDescriptor(const UniqueDescriptor&) = delete;
    UniqueDescriptor& operator=(const UniqueDescriptor&) = delete;
    ~UniqueDescriptor() { reset(); }

    int get() const { return descriptor_; }
    bool valid() const { return descriptor_ >= 0; }

    // Closes the held descriptor; the result of close, 0 when none was held.
    int reset(int descriptor = -1) {
        const int result = descriptor_ >= 0 ? ::close(descriptor_) : 0;
        descriptor_ = descriptor;
        return result;
    }

private:
    int descriptor_ = -1;
};

}  // namespace kzjsonconfig
