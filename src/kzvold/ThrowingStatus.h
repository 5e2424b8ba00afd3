#pragma once

#include "kzvold/tStatus.h"

namespace nKZVOLDS100 {

// A platform status owned by one scope: at scope end a failure surfaces as kzerr::Exception
// (tStatus::throwIfFailed), never while another exception unwinds the stack.
struct ThrowingStatus : tStatus {
    ThrowingStatus() = default;
    ThrowingStatus(const ThrowingStatus&) = delete;
    ThrowingStatus& operator=(const ThrowingStatus&) = delete;
    ~ThrowingStatus() noexcept(false) { throwIfFailed(*this); }
};

static_assert(sizeof(ThrowingStatus) == sizeof(tStatus), "ThrowingStatus adds no data");

}  // namespace nKZVOLDS100
