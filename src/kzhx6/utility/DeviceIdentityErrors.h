#pragma once

#include <cstdint>

namespace kzhx6 {

// No enumerated module of the driver interface has the interface path asked for.
inline constexpr int32_t internalSoftwareErrorInvalidInterfacePath =
    static_cast<int32_t>(0xBFFA5042u);
// A product ID that is none of the module models.
inline constexpr int32_t internalSoftwareErrorInvalidProductID = static_cast<int32_t>(0xBFFA5045u);

}  // namespace kzhx6
