/*
 * Builds and throws the refusal of a value outside a continuous range, recording the requested
 * value and both bounds as usage details.
 */
#include "atat/ContinuousRange.h"

#include "errors/ErrorDetails.h"

namespace atat {

namespace {

const kzerr::ErrorLocation kOutOfRangeLocation = {"atat/ranges/ContinuousRange", 135, "kzhx6",
                                                  "errorCode"};

}  // namespace

void raiseOutOfRange(int32_t errorCode, double requested, double minimum, double maximum) {
    kzerr::ErrorBuilder error(errorCode, kOutOfRangeLocation);
    // The requested value is recorded as received, NaN included.
    error.data()
        .addUsageFloat("kUsageTypeRequestedValue", requested)
        .addUsageFloat("kUsageTypeMinValue", minimum)
        .addUsageFloat("kUsageTypeMaxValue", maximum);
    error.raise();
}

}  // namespace atat
