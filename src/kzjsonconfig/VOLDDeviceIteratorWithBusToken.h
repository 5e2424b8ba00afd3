#pragma once

#include <cstdint>
#include <string>

#include "kzjsonconfig/DeviceIteratorInterface.h"
#include "kzvold/tDeviceInterfaceIterator.h"

namespace kzjsonconfig {
namespace internal {

// The PCI device iterator over the platform layer's device enumeration; positioned on the
// first device of the driver interface at construction. Its token reads
// "PCI:VEN_vvvv&DEV_dddd&SUBSYS_ssssiiii&REV_rr/<slot path>" (upper-case hexadecimal).
class VOLDDeviceIteratorWithBusToken : public DeviceIteratorInterface {
public:
    explicit VOLDDeviceIteratorWithBusToken(const char* driverInterfaceName);
    VOLDDeviceIteratorWithBusToken(const VOLDDeviceIteratorWithBusToken&) = delete;
    VOLDDeviceIteratorWithBusToken& operator=(const VOLDDeviceIteratorWithBusToken&) = delete;
    ~VOLDDeviceIteratorWithBusToken() override = default;

    void getBusProperty(const char* name, std::string& value) override;
    void getBusProperty(const char* name, uint32_t* value) override;
    void getDeviceProperty(const char* name, std::string& value) override;
    void getDeviceProperty(const char* name, uint32_t* value) override;
    std::string interfacePath() override;
    std::string persistentToken() override;
    std::string deviceName() override;
    void next() override;
    bool atEnd() override;

    // A device property's file as the driver stores it, every byte kept.
    std::string devicePropertyBytes(const char* name);

private:
    nKZVOLD000::tDeviceInterfaceIterator devices_;
};

}  // namespace internal
}  // namespace kzjsonconfig
