/*
 * Builds the relay name map, refusing unknown user names with kUnknownRelayNameCode, and checks
 * that the hardware ids line up with it. Relay-name lookups are checked for null and empty before
 * the exact search.
 */
#include "sass/structures/RelayIndexMap.h"

#include <stdexcept>
#include <utility>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "sass/utility/ErrorCodes.h"

namespace sass {

RelayIndexMap::RelayIndexMap(const std::vector<std::string>& names,
                             std::vector<uint16_t> hardwareIds)
    : names_(names.begin(), names.end(), kUnknownRelayNameCode),
      hardwareIds_(std::move(hardwareIds)) {
    // hardwareIdOf trusts every relay index of the names to have an id.
    if (hardwareIds_.size() != names_.size()) {
        throw std::invalid_argument("one hardware id per relay name");
    }
}

size_t RelayIndexMap::indexOf(const char* relayName) const {
    // An empty name is refused with the null-pointer code too, not the empty-string error
    // NameIndexMap::indexOf reports.
    if (relayName == nullptr || *relayName == '\0') {
        kzerr::ErrorBuilder error(seas_constants::ERR_NULL_POINTER,
                                  KZ_ERROR_LOCATION("seas_constants::ERR_NULL_POINTER"));
        error.data();
        error.raise();
    }
    return names_.indexOf(relayName);
}

}  // namespace sass
