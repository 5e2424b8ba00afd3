#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "kzvold/tStatus.h"

namespace storagemap {

// Fills the bytes of element i of a write, in memory order; false (with the status set) when
// the value cannot be stored.
class ElementSource {
public:
    virtual bool fill(uint64_t i, uint8_t* element, uint64_t size,
                      nKZVOLDS100::tStatus& status) const = 0;

protected:
    ~ElementSource() = default;
};

// Takes the bytes of element i of a read, in memory order.
class ElementSink {
public:
    virtual void take(uint64_t i, const uint8_t* element, uint64_t size,
                      nKZVOLDS100::tStatus& status) = 0;

protected:
    ~ElementSink() = default;
};

// Packed elements of elementSize bytes in caller memory.
class PackedSource final : public ElementSource {
public:
    explicit PackedSource(const void* data) : data_(static_cast<const uint8_t*>(data)) {}
    bool fill(uint64_t i, uint8_t* element, uint64_t size, nKZVOLDS100::tStatus&) const override {
        std::memcpy(element, data_ + i * size, size);
        return true;
    }

private:
    const uint8_t* data_;
};

class PackedSink final : public ElementSink {
public:
    explicit PackedSink(void* out) : out_(static_cast<uint8_t*>(out)) {}
    void take(uint64_t i, const uint8_t* element, uint64_t size, nKZVOLDS100::tStatus&) override {
        std::memcpy(out_ + i * size, element, size);
    }

private:
    uint8_t* out_;
};

// Byte-order conversions; both stay inside the element.
inline void reverseBytes(uint8_t* element, uint64_t size) {
    std::reverse(element, element + size);
}

// Reverses the order of the element's whole 32-bit words (a 16-byte element exchanges words 0
// and 3, 1 and 2); bytes behind the last whole word stay.
inline void reverseWords(uint8_t* element, uint64_t size) {
    const uint64_t words = size / 4;
    for (uint64_t low = 0, high = words - 1; words != 0 && low < high; ++low, --high) {
        std::swap_ranges(element + low * 4, element + low * 4 + 4, element + high * 4);
    }
}

}  // namespace storagemap
