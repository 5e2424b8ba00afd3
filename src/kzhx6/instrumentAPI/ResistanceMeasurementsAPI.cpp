/*
 * Turns raw resistance readings into ohms. initialize selects test port 1 and then 2, reads each,
 * and stores kCalibrationOhms divided by their difference as the factor; measure multiplies each
 * later raw reading by that factor. The factor is the only state the two share, and it is atomic,
 * so a measure that overlaps initialize sees either the old factor or the new one.
 */
#include "kzhx6/instrumentAPI/ResistanceMeasurementsAPI.h"

#include <cmath>
#include <limits>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "kzhx6/instrumentAPI/ResistanceErrors.h"
#include "kzhx6/session/ErrorCodes.h"
#include "kzhx6/session/NullPointer.h"
#include "kzvold/ThrowingStatus.h"

namespace kzhx6 {

void ResistanceMeasurementsAPI::configureTestPorts(uint32_t testPorts) {
    nKZVOLDS100::ThrowingStatus status;
    proxy_.configureTestPorts(testPorts, status);
}

uint32_t ResistanceMeasurementsAPI::readRaw() {
    nKZVOLDS100::ThrowingStatus status;
    return proxy_.readRawResistance(status);
}

void ResistanceMeasurementsAPI::initialize() {
    configureTestPorts(1);
    const uint32_t a = readRaw();
    configureTestPorts(2);
    const uint32_t b = readRaw();
    if (b > a) {
        // The difference would wrap and give a meaningless factor.
        kzerr::ErrorBuilder error(Errors::internalSoftwareError,
                                  KZ_ERROR_LOCATION("Errors::internalSoftwareError"));
        error.data()
            .addComment("Resistance calibration reading of test port 2 exceeds test port 1")
            .addUsageUInt32("kUsageTypeReadValue", a)
            .addUsageUInt32("kUsageTypeReadValue", b);
        error.raise();
    }
    // Example: a = 1000 and b = 900 give 5.3126 / 100 = 0.053126 ohms per count; a == b divides by
    // zero and stores +infinity.
    factor_.store(kCalibrationOhms / static_cast<double>(a - b));
}

void ResistanceMeasurementsAPI::measure(double* out) {
    const double factor = factor_.load();
    // Zero is only the initial value, because initialize stores only positive or infinite factors,
    // so zero means not yet calibrated.
    if (factor == 0.0) {
        kzerr::ErrorBuilder error(
            internalSoftwareErrorResistanceMeasurementsNotInitialized,
            KZ_ERROR_LOCATION("internalSoftwareErrorResistanceMeasurementsNotInitialized"));
        error.data().addComment("Resistance measurements must be initialized!");
        error.raise();
    }
    requirePointer(out, "measuredResistanceInOhms");
    const uint32_t raw = readRaw();
    // Checked before scaling, so the no-contact code becomes +infinity rather than 4095 times the
    // factor.
    if (raw == kNoContact) {
        *out = std::numeric_limits<double>::infinity();
        return;
    }
    const double ohms = static_cast<double>(raw) * factor;
    // NaN arises only from a raw 0 times an infinite factor (equal calibration readings); any
    // other reading with that factor gives +infinity and is returned.
    if (std::isnan(ohms)) {
        kzerr::ErrorBuilder error(Errors::internalSoftwareError,
                                  KZ_ERROR_LOCATION("Errors::internalSoftwareError"));
        error.data()
            .addComment("Resistance reading gives no value with the calibration factor")
            .addUsageUInt32("kUsageTypeReadValue", raw);
        error.raise();
    }
    *out = ohms;
}

}  // namespace kzhx6
