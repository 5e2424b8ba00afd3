/*
 * Keeps elements as raw bytes in one malloc'd block, copied in and out with memcpy. Positions
 * count from 1, so 0 serves as the not-found and invalid value.
 */
#include "sass/iniReader/IniList.h"

#include <cstdlib>
#include <cstring>

#include "sass/iniReader/IniFile.h"

namespace sass {

IniList::~IniList() {
    // Only the block is freed. Anything the elements point at belongs to their owner.
    std::free(elements);
}

int IniList::append(const void* element) {
    if (count == capacity) {
        const size_t newCapacity = capacity + 1;
        // Guards the product newCapacity * elementSize against overflowing size_t.
        if (newCapacity > static_cast<size_t>(-1) / elementSize) {
            return kIniNoMemory;
        }
        // realloc may move the block, so a pointer returned by at is valid only until the next
        // append.
        void* grown = std::realloc(elements, newCapacity * elementSize);
        if (grown == nullptr) {
            return kIniNoMemory;
        }
        elements = static_cast<unsigned char*>(grown);
        capacity = newCapacity;
    }
    std::memcpy(elements + count * elementSize, element, elementSize);
    ++count;
    return kIniOk;
}

int IniList::removeAt(size_t position, void* out) {
    if (position == 0 || position > count) {
        return kIniInvalidArgument;
    }
    unsigned char* slot = elements + (position - 1) * elementSize;
    if (out != nullptr) {
        std::memcpy(out, slot, elementSize);
    }
    // Later elements shift down one slot. The ranges overlap, hence memmove.
    std::memmove(slot, slot + elementSize, (count - position) * elementSize);
    --count;
    return kIniOk;
}

void* IniList::at(size_t position) const {
    if (position == 0 || position > count) {
        return nullptr;
    }
    return elements + (position - 1) * elementSize;
}

size_t IniList::find(const void* key, Compare compare) const {
    for (size_t position = 1; position <= count; ++position) {
        if (compare(at(position), key) == 0) {
            return position;
        }
    }
    return 0;
}

}  // namespace sass
