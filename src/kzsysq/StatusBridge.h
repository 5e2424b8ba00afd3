#pragma once

#include "errors/Status.h"
#include "kzvold/tStatus.h"

namespace kzsysq {

// Gives a platform status the code of a status record together with the component, file and
// line of its details, so that a platform call made on the record's behalf sees its state.
void seedPlatformStatus(const kzerr::Status& status, nKZVOLDS100::tStatus& platform);

// Applies a platform call's outcome to the record it was seeded from.
inline void copyBackPlatformStatus(const nKZVOLDS100::tStatus& platform, kzerr::Status& status) {
    nKZVOLDS100::tStatus::toJson(platform, status);
}

}  // namespace kzsysq
