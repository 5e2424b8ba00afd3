/*
 * Status codes for the instrument API; the second is raised when measuring comes before
 * initialize.
 */
#pragma once

#include <cstdint>

namespace kzhx6 {

inline constexpr int32_t KZHX6_ERR_INVALID_VALUE = static_cast<int32_t>(0xBFFA0010u);
inline constexpr int32_t internalSoftwareErrorResistanceMeasurementsNotInitialized =
    static_cast<int32_t>(0xBFFA5046u);

}  // namespace kzhx6
