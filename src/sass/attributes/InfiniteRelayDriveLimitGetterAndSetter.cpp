/*
 * Checks the relay drive limit flag after each set or reset and passes it on to the bookkeeper.
 */
#include "sass/attributes/InfiniteRelayDriveLimitGetterAndSetter.h"

#include <cstdint>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "sass/utility/ErrorCodes.h"

namespace sass {

void InfiniteRelayDriveLimitGetterAndSetter::afterSet(iattr::AttributeInterface<bool>& attribute) {
    // A refused lift raises before setInfinite, so the bookkeeper keeps its previous setting.
    // Restoring the limit (false) is never refused here.
    const bool infinite = attribute.getDesired();
    if (infinite && !allowed_) {
        kzerr::ErrorBuilder error(seas_constants::ERR_INVALID_VALUE,
                                  KZ_ERROR_LOCATION("seas_constants::ERR_INVALID_VALUE"));
        error.data()
            .addUsageUInt32("kUsageTypeAttributeId", static_cast<uint32_t>(attribute.getId()))
            .addUsageBool("kUsageTypeInvalidValue", true);
        error.raise();
    }
    bookkeeper_->setInfinite(infinite);
}

}  // namespace sass
