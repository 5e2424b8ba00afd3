/*
 * Allocator policy for kzerr::Status. Memory comes from nothrow array new, and both a null result
 * and an overflow are reported as memory-full at the single fixed location.
 */
#include "kzhtl/err/Allocator.h"

#include <new>

#include "kzvold/StatusCodes.h"

namespace kzhtl {
namespace err {
namespace {

void reportMemoryFull(kzerr::Status& status) {
    if (status.setError(static_cast<int32_t>(nKZVOLDS100::kzvolderr_memoryFull),
                        Allocator::kMemoryFullLocation)) {
        status.appendPoint(2);  // room for members that callers add behind the location
    }
}

}  // namespace

const kzerr::ErrorLocation Allocator::kMemoryFullLocation = {
    "kzhtl/err/Allocator", 32, nKZVOLDS100::kComponentName, "kzvolderr_memoryFull"};

char* Allocator::allocate(uint64_t bytes, StatusType& status) {
    // Using nothrow turns a shortage into a null return instead of an exception, which matches
    // BasicString's bool-returning paths.
    char* block = static_cast<char*>(::operator new[](bytes, std::nothrow));
    if (block == nullptr) {
        reportMemoryFull(status);
    }
    return block;
}

// Pairs with the array new above; deleting null does nothing, and BasicString's destructor relies
// on that for a string that never allocated.
void Allocator::release(char* block) {
    ::operator delete[](block);
}

void Allocator::reportOverflow(StatusType& status) {
    reportMemoryFull(status);
}

}  // namespace err
}  // namespace kzhtl
