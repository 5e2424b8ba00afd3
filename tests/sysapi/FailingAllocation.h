#pragma once

#include <atomic>
#include <cstddef>

namespace sysapitest {

// While nonzero, allocations of exactly this many bytes are counted: once
// `failingAllocationPasses` of them succeeded, the next throws std::bad_alloc and sets the size
// back to zero. The program's operator new does this; single-threaded use only.
extern std::atomic<std::size_t> failingAllocationSize;
extern std::atomic<int> failingAllocationPasses;

}  // namespace sysapitest
