/*
 * Wraps the nothrow global operator new and new[] so an allocation failure is recorded in a
 * tStatus, with a line constant that tells scalar from array allocations apart. A status that
 * already holds an error skips allocation, so a chain of calls can share one status and test it
 * once. The release functions use the matching delete and ignore the status.
 */
#include "kzvold/Memory.h"

#include <new>

namespace nKZVOLD000 {
namespace {

void* allocate(size_t size, bool array, nKZVOLDS100::tStatus& status) {
    if (status.isError()) {
        return nullptr;
    }
    // new[] blocks must be freed with releaseArrayWithStatus and new blocks with
    // releaseWithStatus, as the delete form must match.
    void* block = array ? ::operator new[](size, std::nothrow) : ::operator new(size, std::nothrow);
    if (block == nullptr) {
        status.set(nKZVOLDS100::kzvolderr_memoryFull, nKZVOLDS100::kComponentName, kMemoryFile,
                   array ? kAllocateArrayLine : kAllocateLine);
    }
    return block;
}

}  // namespace

void* allocateWithStatus(size_t size, nKZVOLDS100::tStatus& status) {
    return allocate(size, false, status);
}

void* allocateArrayWithStatus(size_t size, nKZVOLDS100::tStatus& status) {
    return allocate(size, true, status);
}

void releaseWithStatus(void* block, nKZVOLDS100::tStatus& /*status*/) {
    ::operator delete(block);
}

void releaseArrayWithStatus(void* block, nKZVOLDS100::tStatus& /*status*/) {
    ::operator delete[](block);
}

}  // namespace nKZVOLD000
