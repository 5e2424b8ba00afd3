#pragma once

#include <utility>

#include "errors/Exception.h"

namespace kzqpxi {

// Runs one library call with a fresh status record, whose text is released afterwards. An error
// of the library becomes kzerr::Exception with the library's code and details, except while
// another exception is propagating: then the result is returned as it is. A warning is dropped.
// Calls return plain values only, so nothing that owns a handle is built before the check.
template <typename Call>
auto checkedCall(Call&& call) {
    kzerr::ThrowingStatus status;
    return std::forward<Call>(call)(&status);
}

}  // namespace kzqpxi
