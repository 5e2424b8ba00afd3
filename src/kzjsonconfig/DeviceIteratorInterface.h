#pragma once

#include <cstdint>
#include <string>

namespace kzjsonconfig {

// Walks the hardware devices that the kernel driver reports. Failures are kzerr::Exception.
class DeviceIteratorInterface {
public:
    virtual ~DeviceIteratorInterface() = default;

    // True past the last device (at once when there is none).
    virtual bool atEnd() const = 0;
    virtual void next() = 0;
    // The current device's interface path, byte for byte as the driver stores it.
    virtual std::string interfacePath() const = 0;
    // The first 4 bytes of the current device's bus property, in host byte order.
    virtual uint32_t getBusProperty(const char* name) const = 0;
    // The current device's device property as the driver stores it.
    virtual std::string getDeviceProperty(const char* name) const = 0;
};

}  // namespace kzjsonconfig
