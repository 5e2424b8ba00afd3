#pragma once

#include <cstdint>

#include "errors/Status.h"

namespace kztest {

// A status record that frees its details at the end of its scope.
struct OwnedStatus : kzerr::Status {
    explicit OwnedStatus(int32_t initial = 0) { code = initial; }
    OwnedStatus(const OwnedStatus&) = delete;
    OwnedStatus& operator=(const OwnedStatus&) = delete;
    ~OwnedStatus() { release(); }
};

}  // namespace kztest
