#pragma once

#include <cstdint>

namespace kzhx6 {

// A wait step asks for more time than a wait word carries.
inline constexpr int32_t internalSoftwareErrorInvalidWaitCommand =
    static_cast<int32_t>(0xBFFA5043u);

}  // namespace kzhx6
