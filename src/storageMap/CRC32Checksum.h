#pragma once

#include "storageMap/ChecksumInterface.h"

namespace storagemap {

// CRC-32 as in IEEE 802.3, zlib and PNG: reflected polynomial 0xEDB88320, initial value and
// final exclusive-or 0xFFFFFFFF. 0xFFFFFFFF without computing for a null block or a status
// that holds an error.
class CRC32Checksum : public ChecksumInterface {
public:
    uint32_t compute(const void* data, uint64_t size, nKZVOLDS100::tStatus& status) override;
};

}  // namespace storagemap
