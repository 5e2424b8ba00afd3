/*
 * Implements the TextAllocator contract with realloc and free; ctx is ignored.
 */
#include <cstdlib>

#include "kzvold/StatusCodes.h"
#include "kzxlator/Xlator.h"
#include "kzxlator/XlatorErrors.h"

namespace kzxlator {

void* allocateText(void* old, size_t size, void* /*ctx*/, kzerr::Status* err) {
    if (size == 0) {
        std::free(old);
        return nullptr;
    }
    if (err == nullptr) {
        // Without err, a failed realloc simply returns null and leaves old allocated.
        return std::realloc(old, size);
    }
    if (err->isError()) {
        return nullptr;
    }
    void* block = std::realloc(old, size);
    if (block == nullptr) {
        reportError(*err, nKZVOLDS100::kzvolderr_memoryFull, KZXLATOR_HERE,
                    {{"debug", "realloc failed"}});
    }
    return block;
}

}  // namespace kzxlator
