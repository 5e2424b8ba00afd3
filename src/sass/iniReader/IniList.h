#pragma once

#include <cstddef>

namespace sass {

// Growable array of fixed-size elements addressed from position 1. Capacity grows by exactly
// the number of elements inserted. Memory comes from malloc so that a shortage is a result
// (-12), never an exception.
struct IniList {
    size_t elementSize = 0;
    size_t count = 0;
    size_t capacity = 0;
    unsigned char* elements = nullptr;

    // Comparison of an element with a key: 0 when they match.
    using Compare = int (*)(const void* element, const void* key);

    explicit IniList(size_t size) : elementSize(size) {}
    IniList(const IniList&) = delete;
    IniList& operator=(const IniList&) = delete;
    ~IniList();

    int append(const void* element);
    // Removes the element at position, copying it to out when out is not null; 0 or -22.
    int removeAt(size_t position, void* out);
    // The element at position, or null when the position is out of range.
    void* at(size_t position) const;
    // Position of the first element that matches, or 0.
    size_t find(const void* key, Compare compare) const;
};

}  // namespace sass
