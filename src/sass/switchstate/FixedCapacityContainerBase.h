#pragma once

#include <cstddef>

#include "sass/switchstate/BufferElement.h"

namespace sass {

// A fixed-capacity array whose element count lives in memory that someone else owns (the
// switch-state buffer). The capacity comes from the topology; the stored count is the only size
// information, so a view built later over the same memory sees every change.
template <typename T>
class FixedCapacityContainerBase {
public:
    using value_type = T;
    // What begin() points at: T itself, or its byte-wise stand-in in the buffer.
    using element_type = BufferElementType<T>;

    virtual ~FixedCapacityContainerBase() = default;

    // The element count stored in the buffer.
    virtual size_t size() const = 0;
    virtual element_type* begin() = 0;
    virtual const element_type* begin() const = 0;
    // begin() + size().
    virtual element_type* end() = 0;
    virtual const element_type* end() const = 0;
    virtual size_t capacity() const = 0;
    // Copies the other view's elements and count; the capacities must be equal.
    virtual void assign(const FixedCapacityContainerBase& other) = 0;
    // Element `index`, which must be below the capacity.
    virtual element_type& at(size_t index) = 0;
    virtual const element_type& at(size_t index) const = 0;
    // Equal capacities, equal sizes, equal elements.
    virtual bool equals(const FixedCapacityContainerBase& other) const = 0;
    virtual bool operator!=(const FixedCapacityContainerBase& other) const {
        return !equals(other);
    }
    virtual element_type* data() { return begin(); }
    virtual const element_type* data() const { return begin(); }
    // The last element; the view must not be empty.
    virtual element_type& back() { return at(size() - 1); }
    virtual const element_type& back() const { return at(size() - 1); }
    virtual bool empty() const { return size() == 0; }
    virtual void pushBack(const value_type& value) = 0;
    // Removes the element at position; later elements move one place down.
    virtual void erase(const element_type* position) = 0;
    // Count 0; the elements keep their bytes.
    virtual void clear() { setSize(0); }
    // Stores a new count, at most the capacity.
    virtual void setSize(size_t size) = 0;

protected:
    FixedCapacityContainerBase() = default;
    FixedCapacityContainerBase(const FixedCapacityContainerBase&) = default;
    FixedCapacityContainerBase(FixedCapacityContainerBase&&) = default;
    FixedCapacityContainerBase& operator=(const FixedCapacityContainerBase&) = delete;
    FixedCapacityContainerBase& operator=(FixedCapacityContainerBase&&) = delete;
};

}  // namespace sass
