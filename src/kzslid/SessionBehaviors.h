#pragma once

#include <cstdint>

namespace kzslid {

// Who may close a recorded session to make room for a new one; stored in session records.
enum AutoCloseBehavior : int32_t {
    kAutoCloseNever = 0,
    kAutoCloseSameProcess = 1,
    kAutoCloseAnyProcess = 2,
};

// Whether a new session follows the older one's auto-close behaviour or may overlap it.
enum CoexistenceBehavior : int32_t {
    kRespectAutoCloseBehavior = 0,
    kAllowSessionOverlapSameProcess = 1,
};

}  // namespace kzslid
