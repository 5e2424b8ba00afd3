#pragma once

#include <cstdint>

namespace kzslid {

// A process as (id, start time in clock ticks since boot), which survives the reuse of ids.
struct ProcessIdentity {
    int64_t pid = 0;
    uint64_t startTime = 0;
};

}  // namespace kzslid
