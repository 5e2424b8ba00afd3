#pragma once

#include <cstddef>

#include <boost/core/noncopyable.hpp>

#include "sass/switchstate/SwitchStateChangeLog.h"

namespace sass {

// Views a character array of fixed capacity that holds a NUL-terminated text, such as the
// topology name at the start of the switch-state buffer. Owns nothing.
class CStringWrapper : private boost::noncopyable {
public:
    // Refuses a null array, a capacity of 0 and an array without a NUL in its first capacity
    // bytes; writes nothing. changes: where set notes the array, not owned, or null.
    CStringWrapper(char* charArray, size_t capacity, SwitchStateChangeLog* changes = nullptr);
    virtual ~CStringWrapper() = default;

    const char* c_str() const { return charArray_; }
    // Copies the text and its NUL to the start of the array; the bytes after the NUL keep their
    // value. The text must be shorter than the capacity.
    void set(const char* text);

private:
    size_t capacity_;
    char* charArray_;
    SwitchStateChangeLog* changes_;
};

}  // namespace sass
