/*
 * Narrows a 64-bit name length to the 32-bit field of a request; above 4294967295 it fails with
 * kNameTooLong, and a status already in error returns 0 unchanged.
 */
#include "kzRegiTools/utils.h"

#include <limits>

#include "kzRegiTools/StatusCodes.h"

namespace kzregitools {

uint32_t nameLengthForRequest(uint64_t length, nKZVOLDS100::tStatus& status) {
    if (status.isError()) {
        return 0;
    }
    if (length > std::numeric_limits<uint32_t>::max()) {
        KZVOLD_SET_STATUS(status, kNameTooLong);
        return 0;
    }
    return static_cast<uint32_t>(length);
}

}  // namespace kzregitools
