/*
 * Throws StringRange's refusal of an unmatched text, recording the requested text and the list of
 * values it may take.
 */
#include "atat/StringRange.h"

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"

namespace atat {

void raiseTextNotAllowed(int32_t errorCode, const std::string& requested,
                         const std::vector<std::string>& allowedValues) {
    kzerr::ErrorBuilder error(errorCode, KZ_ERROR_LOCATION("errorCode"));
    // The list is only what coerce passes, allowedValues_, so extra values never appear in it.
    error.data()
        .addUsageString("kUsageTypeRequestedValue", requested)
        .addUsageStringArray("kUsageTypePossibleValues", allowedValues);
    error.raise();
}

}  // namespace atat
