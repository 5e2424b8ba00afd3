/*
 * Reads and writes the driver's relay operation counters for a relay list. Each method refuses a
 * null counts array before parsing the list, then parses it through the input processor. It maps
 * each parsed relay index to a hardware id through the relay map and sends one proxy request per
 * relay, checking each status before going on.
 */
#include "sass/apis/RelayCountAPI.h"

#include <vector>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "kzvold/tStatus.h"
#include "sass/utility/ErrorCodes.h"

namespace sass {

using nKZVOLDS100::tStatus;

namespace {

// Checked before the list is parsed, so a null array is reported even when the list itself is also
// bad.
void requireCounts(const void* relayCounts) {
    if (relayCounts == nullptr) {
        kzerr::ErrorBuilder error(seas_constants::ERR_NULL_POINTER,
                                  KZ_ERROR_LOCATION("seas_constants::ERR_NULL_POINTER"));
        error.data().addComment("relayCounts ptr is null");
        error.raise();
    }
}

}  // namespace

void RelayCountAPI::getRelayCounts(const char* relayList, uint32_t* relayCounts) const {
    requireCounts(relayCounts);
    const std::vector<uint64_t> relays = input_.parseRelayList(relayList);
    for (size_t i = 0; i < relays.size(); ++i) {
        tStatus status;
        // The caller's array needs one slot per listed relay; the i-th parsed relay fills
        // relayCounts[i], so a list of three relays writes slots 0 to 2.
        relayCounts[i] =
            proxy_->getRelayCount(relays_.hardwareIdOf(static_cast<size_t>(relays[i])), status);
        tStatus::throwIfFailed(status);
    }
}

void RelayCountAPI::setRelayCounts(const char* relayList, const uint32_t* relayCounts) const {
    requireCounts(relayCounts);
    const std::vector<uint64_t> relays = input_.parseRelayList(relayList);
    for (size_t i = 0; i < relays.size(); ++i) {
        tStatus status;
        // Counters already set for earlier relays stay changed when a later request fails; nothing
        // is rolled back.
        proxy_->setRelayCount(relays_.hardwareIdOf(static_cast<size_t>(relays[i])), relayCounts[i],
                              status);
        tStatus::throwIfFailed(status);
    }
}

}  // namespace sass
