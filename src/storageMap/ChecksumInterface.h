#pragma once

#include <cstdint>

#include "kzvold/tStatus.h"

namespace storagemap {

// How a map's checksum is computed over its bytes.
class ChecksumInterface {
public:
    virtual ~ChecksumInterface() = default;
    virtual uint32_t compute(const void* data, uint64_t size, nKZVOLDS100::tStatus& status) = 0;
};

}  // namespace storagemap
