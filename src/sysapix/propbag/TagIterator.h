#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "sysapix/SysApiInterfaces.h"

namespace sysapix {

// Walks the tags of a tag enumerator, reading one ahead. The default iterator is the end; an
// iterator whose enumerator answers anything but S_OK becomes the end. A copy walks a clone of
// the enumerator, so copies advance independently.
class TagIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = uint32_t;
    using difference_type = std::ptrdiff_t;
    using pointer = const uint32_t*;
    using reference = const uint32_t&;

    TagIterator() = default;
    // Holds a reference of its own on `tags` (null gives the end).
    explicit TagIterator(IpqSysEnumPropertyTag* tags);
    // HResultException with the clone's HRESULT when the enumerator cannot be cloned.
    TagIterator(const TagIterator& other);
    TagIterator(TagIterator&& other) noexcept;
    TagIterator& operator=(TagIterator other) noexcept;
    ~TagIterator();

    reference operator*() const { return tag_; }
    TagIterator& operator++() {
        advance();
        return *this;
    }
    TagIterator operator++(int) {
        TagIterator before(*this);
        advance();
        return before;
    }

    // Equal when both are at the end or both walk the same COM object.
    friend bool operator==(const TagIterator& left, const TagIterator& right);
    friend bool operator!=(const TagIterator& left, const TagIterator& right) {
        return !(left == right);
    }

private:
    void advance();
    void release() noexcept;

    IpqSysEnumPropertyTag* tags_ = nullptr;
    uint32_t tag_ = 0;
};

}  // namespace sysapix
