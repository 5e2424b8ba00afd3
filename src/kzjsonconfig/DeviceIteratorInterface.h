#pragma once

#include <cstdint>
#include <string>

namespace kzjsonconfig {

// Walks the hardware devices that the kernel driver reports for one interface name, and reads
// the current device's properties. An iterator belongs to the thread that made it. Failures are
// kzerr::Exception carrying the platform status of the read.
class DeviceIteratorInterface {
public:
    virtual ~DeviceIteratorInterface() = default;

    // A text property: the file's bytes without the last one, the zero byte that ends the text
    // (an empty file gives "").
    virtual void getBusProperty(const char* name, std::string& value) = 0;
    // A numeric property: the file's bytes (at most 4, else -52019) over the value, in host
    // byte order; callers set the value to 0 first.
    virtual void getBusProperty(const char* name, uint32_t* value) = 0;
    virtual void getDeviceProperty(const char* name, std::string& value) = 0;
    virtual void getDeviceProperty(const char* name, uint32_t* value) = 0;
    // The path by which the current device is opened, byte for byte as the driver stores it.
    virtual std::string interfacePath() = 0;
    // The device's identity in the configuration, built from its PCI bus properties.
    virtual std::string persistentToken() = 0;
    // The current device's directory name in the driver's tree.
    virtual std::string deviceName() = 0;
    virtual void next() = 0;
    // True past the last device (at once when there is none).
    virtual bool atEnd() = 0;
};

}  // namespace kzjsonconfig
