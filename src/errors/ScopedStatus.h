#pragma once

#include "errors/Status.h"

namespace kzerr {

// A status record that frees its details at the end of its scope.
struct ScopedStatus : Status {
    ScopedStatus() = default;
    ScopedStatus(const ScopedStatus&) = delete;
    ScopedStatus& operator=(const ScopedStatus&) = delete;
    ~ScopedStatus() { release(); }

    // Back to success, without details.
    void reset() {
        release();
        code = 0;
    }
};

}  // namespace kzerr
