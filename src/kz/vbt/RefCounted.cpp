/*
 * Backs these objects with malloc and free from this unit, so whichever module deletes one, the
 * same allocator frees it.
 */
#include "kz/vbt/RefCounted.h"

#include <cstdlib>
#include <new>

namespace kz {
namespace vbt {

void* DLLAlloced::operator new(size_t size) {
    void* block = std::malloc(size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void DLLAlloced::operator delete(void* block) noexcept { std::free(block); }

}  // namespace vbt
}  // namespace kz
