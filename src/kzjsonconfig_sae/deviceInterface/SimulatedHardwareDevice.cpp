/*
 * Fills a copy of the stored readings with fresh values on each request.
 */
#include "kzjsonconfig_sae/deviceInterface/SimulatedHardwareDevice.h"

#include <ctime>
#include <random>

namespace kzjsonconfig_sae {

std::vector<HardwareReading> SimulatedHardwareDevice::readings() const {
    std::vector<HardwareReading> result = readings_.value_or(std::vector<HardwareReading>());
    // Seeded by the current second, so calls within one second return the same values; name,
    // second and third are kept, and with no stored readings the result is empty.
    std::mt19937 generator(static_cast<std::mt19937::result_type>(std::time(nullptr)));
    std::uniform_real_distribution<double> value(44.8, 45.2);
    for (HardwareReading& reading : result) {
        reading.first = value(generator);
        reading.status = 0;
    }
    return result;
}

}  // namespace kzjsonconfig_sae
