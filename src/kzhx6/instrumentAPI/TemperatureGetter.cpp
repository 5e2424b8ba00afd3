/*
 * Each read asks the driver for the raw temperature and stores raw / 256 degrees, for example 6400
 * as 25.0.
 */
#include "kzhx6/instrumentAPI/TemperatureGetter.h"

#include "kzvold/ThrowingStatus.h"

namespace kzhx6 {

void TemperatureGetter::read(iattr::AttributeInterface<double>& attribute) {
    uint32_t raw = 0;
    {
        nKZVOLDS100::ThrowingStatus status;
        raw = proxy_.readTemperature(status);
    }
    attribute.setCoerced(degreesOf(raw));
}

}  // namespace kzhx6
