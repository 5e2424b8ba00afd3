#pragma once

#include <cstdint>

#include "kzcom/Unknown.h"

namespace kzslid {

// The identity of a configured module; all zero when it was not found.
struct DeviceInformation {
    _GUID deviceGuid{};  // keys the module's cross-process session records
    uint32_t productId = 0;
    bool isSimulated = false;
    uint32_t serialNumber = 0;
};

}  // namespace kzslid
