#pragma once

#include <cstdint>

#include "kzhtl/BasicString.h"
#include "kzvold/tStatus.h"

namespace kzhtl {
namespace vold {

// Allocator policy of the platform flavour: malloc and free, failures into a platform status.
struct Allocator {
    using StatusType = nKZVOLDS100::tStatus;

    static constexpr char kOverflowFile[] = "kzhtl/vold/Allocator";
    static constexpr uint64_t kOverflowLine = 32;

    static bool failed(const StatusType& status) { return status.isError(); }
    static char* allocate(uint64_t bytes, StatusType& status);
    static void release(char* block);
    static void reportOverflow(StatusType& status);
};

using String = BasicString<Allocator>;

}  // namespace vold
}  // namespace kzhtl
