#pragma once

#include <memory>

#include "kzjsonconfig/DeviceIteratorFactoryInterface.h"

namespace kzjsonconfig {
namespace internal {

// Makes PCI device iterators for one driver interface name, which must outlive the factory.
class VOLDDeviceIteratorFactoryForBus : public DeviceIteratorFactoryInterface {
public:
    explicit VOLDDeviceIteratorFactoryForBus(const char* driverInterfaceName)
        : interfaceName_(driverInterfaceName) {}

    std::unique_ptr<DeviceIteratorInterface> createIterator() const override;

private:
    const char* interfaceName_;
};

}  // namespace internal
}  // namespace kzjsonconfig
