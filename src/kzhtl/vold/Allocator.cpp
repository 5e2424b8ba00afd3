/*
 * Platform-flavour policy using malloc and free. A shortage is reported under the shared memory
 * file and line, and an overflow under this policy's own file and line.
 */
#include "kzhtl/vold/Allocator.h"

#include <cstdlib>

#include "kzvold/Memory.h"

namespace kzhtl {
namespace vold {

char* Allocator::allocate(uint64_t bytes, StatusType& status) {
    char* block = static_cast<char*>(std::malloc(bytes));
    if (block == nullptr) {
        status.set(nKZVOLDS100::kzvolderr_memoryFull, nKZVOLDS100::kComponentName,
                   nKZVOLD000::kMemoryFile, nKZVOLD000::kStringAllocateLine);
    }
    return block;
}

void Allocator::release(char* block) {
    // free ignores null, which BasicString's destructor relies on for a string that never
    // allocated.
    std::free(block);
}

void Allocator::reportOverflow(StatusType& status) {
    status.set(nKZVOLDS100::kzvolderr_memoryFull, nKZVOLDS100::kComponentName, kOverflowFile,
               kOverflowLine);
}

}  // namespace vold
}  // namespace kzhtl
