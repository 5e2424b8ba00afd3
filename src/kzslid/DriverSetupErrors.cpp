/*
 * Records setup errors on a status with a location naming the driver component and the code's
 * constant, all through one local setCode. Bad option values and parser misuse also begin data for
 * the switch translator; the bad-value report hands its cursor back so callers can add
 * elaborations or usage strings.
 */
#include "kzslid/DriverSetupErrors.h"

#include "errors/ErrorLocation.h"
#include "kzslid/DriverErrors.h"
#include "kzvold/StatusCodes.h"

namespace kzslid {
namespace {

// Returns what setError returns; callers begin translator data only when this is true.
bool setCode(kzerr::Status& status, int32_t code, const char* constant, SetupErrorPlace place) {
    const kzerr::ErrorLocation location = {place.file, place.line, kzsysq::kDriverComponentName,
                                           constant};
    return status.setError(code, location);
}

}  // namespace

kzerr::OrderedDataCursor reportBadOptionValue(kzerr::Status& status, SetupErrorPlace place) {
    if (!setCode(status, kErrBadOptionValue, "ivierrors::ERR_BAD_OPTION_VALUE", place)) {
        return kzerr::OrderedDataCursor();
    }
    return kzerr::beginTranslatorErrorData(kzerr::kSwitchTranslator, status);
}

void reportParserMisuse(kzerr::Status& status, SetupErrorPlace place) {
    const int64_t code = nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly;
    if (setCode(status, static_cast<int32_t>(code), nKZVOLDS100::statusCodeName(code), place)) {
        kzerr::beginTranslatorErrorData(kzerr::kSwitchTranslator, status);
    }
}

void reportMemoryFull(kzerr::Status& status, SetupErrorPlace place) {
    const int64_t code = nKZVOLDS100::kzvolderr_memoryFull;
    setCode(status, static_cast<int32_t>(code), nKZVOLDS100::statusCodeName(code), place);
}

}  // namespace kzslid
