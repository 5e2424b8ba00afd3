/*
 * Each createIterator call returns a new, caller-owned iterator over the same driver interface
 * name; the factory keeps no other state.
 */
#include "kzjsonconfig/VOLDDeviceIteratorFactoryForBus.h"

#include "kzjsonconfig/VOLDDeviceIteratorWithBusToken.h"

namespace kzjsonconfig {
namespace internal {

std::unique_ptr<DeviceIteratorInterface> VOLDDeviceIteratorFactoryForBus::createIterator() const {
    return std::make_unique<VOLDDeviceIteratorWithBusToken>(interfaceName_);
}

}  // namespace internal
}  // namespace kzjsonconfig
