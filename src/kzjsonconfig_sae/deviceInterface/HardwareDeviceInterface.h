#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kzjsonconfig_sae {

// One measurement of a module's hardware.
struct HardwareReading {
    std::string name;
    double first = 0;
    double second = 0;
    double third = 0;
    int32_t status = 0;

    friend bool operator==(const HardwareReading& a, const HardwareReading& b) {
        return a.name == b.name && a.first == b.first && a.second == b.second &&
               a.third == b.third && a.status == b.status;
    }
    friend bool operator!=(const HardwareReading& a, const HardwareReading& b) {
        return !(a == b);
    }
};

// A module's hardware: a name and, optionally, readings.
class HardwareDeviceInterface {
public:
    virtual ~HardwareDeviceInterface() = default;

    virtual std::string name() const = 0;
    virtual bool hasReadings() const = 0;
    // Asked only when there are readings: true when they are read once per invalidation, false
    // when they are read again whenever the service asks for them.
    virtual bool readingsAreFixed() const = 0;
    // Asked only when there are readings.
    virtual std::vector<HardwareReading> readings() const = 0;
};

class HardwareDeviceFactoryInterface {
public:
    virtual ~HardwareDeviceFactoryInterface() = default;

    // A new device, owned by the caller, for the item of this name.
    virtual HardwareDeviceInterface* create(const char* itemName) = 0;
};

}  // namespace kzjsonconfig_sae
