#pragma once

#include <cstddef>

#include "errors/Status.h"
#include "kzerr_status.h"

namespace kzhx6 {

// The public status record and kzerr::Status are one layout; exports receive the former.
static_assert(sizeof(kzerr_Status) == sizeof(kzerr::Status), "status record size");
static_assert(offsetof(kzerr_Status, code) == offsetof(kzerr::Status, code), "code");
static_assert(offsetof(kzerr_Status, capacity) == offsetof(kzerr::Status, capacity), "capacity");
static_assert(offsetof(kzerr_Status, grow) == offsetof(kzerr::Status, grow), "grow");
static_assert(offsetof(kzerr_Status, json) == offsetof(kzerr::Status, json), "json");

inline kzerr::Status* statusOf(kzerr_Status* status) {
    return static_cast<kzerr::Status*>(status);
}

}  // namespace kzhx6
