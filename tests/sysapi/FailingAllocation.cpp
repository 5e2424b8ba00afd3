// The test program's global operator new and delete, which can fail one chosen allocation.
// Kept in its own file so that no allocation is inlined next to them.
#include "sysapi/FailingAllocation.h"

#include <cstdlib>
#include <new>

namespace sysapitest {
std::atomic<std::size_t> failingAllocationSize{0};
std::atomic<int> failingAllocationPasses{0};
}  // namespace sysapitest

void* operator new(std::size_t size) {
    using sysapitest::failingAllocationPasses;
    using sysapitest::failingAllocationSize;
    if (size != 0 && size == failingAllocationSize && failingAllocationPasses-- <= 0) {
        failingAllocationSize = 0;
        failingAllocationPasses = 0;
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }

void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
