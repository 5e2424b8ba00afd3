#pragma once

#include <cstdint>
#include <string>

#include "kzjsonconfig/DeviceIteratorInterface.h"
#include "kzvold/tDeviceInterfaceIterator.h"

namespace kzjsonconfig {
namespace internal {

// The PCI device iterator over the platform layer's device enumeration; positioned on the
// first device of the driver interface at construction.
class VOLDDeviceIteratorWithBusToken : public DeviceIteratorInterface {
public:
    explicit VOLDDeviceIteratorWithBusToken(const char* driverInterfaceName);
    VOLDDeviceIteratorWithBusToken(const VOLDDeviceIteratorWithBusToken&) = delete;
    VOLDDeviceIteratorWithBusToken& operator=(const VOLDDeviceIteratorWithBusToken&) = delete;
    ~VOLDDeviceIteratorWithBusToken() override = default;

    bool atEnd() const override;
    void next() override;
    std::string interfacePath() const override;
    uint32_t getBusProperty(const char* name) const override;
    std::string getDeviceProperty(const char* name) const override;

private:
    nKZVOLD000::tDeviceInterfaceIterator devices_;
};

}  // namespace internal
}  // namespace kzjsonconfig
