#pragma once

#include <cstddef>

namespace sass {

// The refusals shared by every instance of the buffer views, kept out of the templates so that
// each has one error location.
[[noreturn]] void raiseNullBuffer();
[[noreturn]] void raiseInsufficientCapacity();
[[noreturn]] void raiseBufferIsFull();
[[noreturn]] void raiseInvalidPosition();
[[noreturn]] void raiseDataMismatch();
// An element index at or beyond the capacity of the view.
[[noreturn]] void raiseIndexBeyondCapacity(size_t index);

}  // namespace sass
