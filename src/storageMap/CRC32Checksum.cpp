/*
 * Computes a block's CRC-32 with Boost, unless the status is already an error or data is null.
 */
#include "storageMap/CRC32Checksum.h"

#include <boost/crc.hpp>

namespace storagemap {

uint32_t CRC32Checksum::compute(const void* data, uint64_t size, nKZVOLDS100::tStatus& status) {
    if (status.isError() || data == nullptr) {
        return 0xFFFFFFFF;
    }
    boost::crc_32_type crc;
    crc.process_bytes(data, static_cast<size_t>(size));
    return crc.checksum();
}

}  // namespace storagemap
