#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "sass/structures/ChannelIndex.h"

namespace sass {

// A channel index as it lies in a stored path: two bytes in host order at any offset.
class StoredChannelIndex {
public:
    operator ChannelIndex() const {
        uint16_t value = 0;
        std::memcpy(&value, bytes_, sizeof(value));
        return ChannelIndex(value);
    }
    StoredChannelIndex& operator=(ChannelIndex channel) {
        const uint16_t value = channel.value();
        std::memcpy(bytes_, &value, sizeof(value));
        return *this;
    }

    friend bool operator==(const StoredChannelIndex& lhs, const StoredChannelIndex& rhs) {
        return ChannelIndex(lhs) == ChannelIndex(rhs);
    }
    friend bool operator!=(const StoredChannelIndex& lhs, const StoredChannelIndex& rhs) {
        return !(lhs == rhs);
    }

private:
    unsigned char bytes_[2];
};

// The type that stands for an element T inside the buffer. The blocks of the buffer follow each
// other without alignment, so every element type used there must have alignment 1; a type with
// a wider alignment gets a byte-wise stand-in.
template <typename T>
struct BufferElement {
    using type = T;
};
template <>
struct BufferElement<ChannelIndex> {
    using type = StoredChannelIndex;
};
template <typename T>
using BufferElementType = typename BufferElement<T>::type;

// The unsigned 32-bit counts of the buffer, read and written at any offset.
inline size_t loadCount(const unsigned char* count) {
    uint32_t value = 0;
    std::memcpy(&value, count, sizeof(value));
    return value;
}
inline void storeCount(unsigned char* count, size_t value) {
    const uint32_t stored = static_cast<uint32_t>(value);
    std::memcpy(count, &stored, sizeof(stored));
}
inline constexpr size_t kCountSize = sizeof(uint32_t);

}  // namespace sass
