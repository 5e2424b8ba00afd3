/*
 * Moves the settling time between the driver, which holds whole microseconds, and a double
 * attribute in seconds, through the switch proxy.
 */
#include "sass/attributes/SettlingTimeGetterAndSetter.h"

#include <cstdint>

#include "kzvold/tStatus.h"
#include "sass/attributes/AttributeIds.h"

namespace sass {

using nKZVOLDS100::tStatus;

void SettlingTimeGetterAndSetter::read(iattr::AttributeInterface<double>& attribute) {
    tStatus status;
    const uint32_t microseconds = proxy_->getSettlingTime(status);
    // A failed status throws here, before the attribute is touched.
    tStatus::throwIfFailed(status);
    // Converted to double before dividing, so fractions of a second survive.
    attribute.setCoerced(static_cast<double>(microseconds) / kMicrosecondsPerSecond);
}

void SettlingTimeGetterAndSetter::afterSet(iattr::AttributeInterface<double>& attribute) {
    // The range keeps the value within 0..10 s, so the product fits in 32 bits.
    const auto microseconds =
        static_cast<uint32_t>(attribute.getCoerced() * kMicrosecondsPerSecond);
    tStatus status;
    proxy_->setSettlingTime(microseconds, status);
    tStatus::throwIfFailed(status);
}

}  // namespace sass
