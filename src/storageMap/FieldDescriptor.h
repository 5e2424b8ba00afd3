#pragma once

#include <cstddef>
#include <cstdint>

namespace storagemap {

// One field of a storage-map layout. Element i lies at map offset offset + i * stride and spans
// elementSize bytes; elements of one field may interleave with those of others.
struct FieldDescriptor {
    const char* name;
    uint32_t id;  // the key callers name the field by; equal to its offset
    uint64_t offset;
    uint64_t count;  // 1 for a scalar
    uint64_t stride;
    uint32_t type;  // value type code (ValueTypes.h)
    uint64_t elementSize;
    bool wordSwap;  // the 32-bit words of an element are stored in reverse order

    // Map bytes from the field's start to the end of its last element.
    constexpr uint64_t span() const {
        return count == 0 ? 0 : offset + (count - 1) * stride + elementSize;
    }
};

// The fields of one layout, in table order.
struct FieldTable {
    const FieldDescriptor* fields;
    size_t count;

    // The field with this id, or null.
    const FieldDescriptor* find(uint32_t id) const {
        for (size_t at = 0; at < count; ++at) {
            if (fields[at].id == id) {
                return &fields[at];
            }
        }
        return nullptr;
    }

    // Bytes from the map's start to the end of the furthest field.
    constexpr uint64_t span() const {
        uint64_t end = 0;
        for (size_t at = 0; at < count; ++at) {
            end = fields[at].span() > end ? fields[at].span() : end;
        }
        return end;
    }

    const FieldDescriptor* begin() const { return fields; }
    const FieldDescriptor* end() const { return fields + count; }
};

template <size_t N>
constexpr FieldTable fieldTable(const FieldDescriptor (&fields)[N]) {
    return FieldTable{fields, N};
}

}  // namespace storagemap
