/*
 * Publishes an item's PCI location and PXI place. The constructor fills children_ with
 * caller-given constants and with values copied once from the entry, including PCI values from its
 * volatile section. The chassis name comes from a fresh configuration snapshot in refresh, at most
 * once per invalidate and under mutex_. writeProperties writes the children and then the chassis.
 */
#include "kzjsonconfig_sae/propertyProvider/PXIPropertyProvider.h"

#include <memory>

#include "capabilities/DeviceCaps.h"
#include "kzjsonconfig/ConfigurationData.h"
#include "kzjsonconfig/ConfigurationKeys.h"
#include "kzjsonlh/JsonAccess.h"
#include "kzjsonconfig_sae/propertyProvider/ConstantDeviceEntryPropertyProvider.h"
#include "sysapix/propbag/PropertyBagHandle.h"

namespace kzjsonconfig_sae {

namespace {

constexpr uint32_t kChassisTag = 0x100a000;
// Chassis names have the form that item creation accepts: "PXI" and the number.
constexpr char kChassisPrefix[] = "PXI";

template <uint32_t N, class T>
using Constant = ConstantPropertyProvider<sysapix::ValueProperty<N>, T>;
template <uint32_t N, const char* Key, kzjsonconfig::JSONStorageLocation Location, class T>
using Stored = ConstantDeviceEntryPropertyProvider<sysapix::ValueProperty<N>, Key, Location, T>;

using kzjsonconfig::kPersistentStorage;
using kzjsonconfig::kVolatileStorage;
namespace keys = kzjsonconfig::keys;

}  // namespace

// chassisState_ is always kHandled, so the chassis range is claimed for every item.
PXIPropertyProvider::PXIPropertyProvider(
    const char* token, kzjsonconfig::SynchronizedConfigurationInterface* configuration,
    const kzjsonconfig::DeviceEntry& entry, int32_t value1079, int32_t value1078,
    int32_t value1048, uint32_t value107a)
    : token_(token), configuration_(configuration), chassisState_(kHandled) {
    children_.addProvider(std::make_unique<Constant<0x1002000, uint32_t>>(1u));
    children_.addProvider(
        std::make_unique<Constant<0x1003000, uint32_t>>(uint32_t{ascapsu::kMakerPciVendorId}));
    // The bus, device, function and link widths are copied here only; later changes to the
    // volatile section reach the service only through a new provider.
    children_.addProvider(
        std::make_unique<Stored<0x1018000, keys::pci_bus, kVolatileStorage, uint32_t>>(entry));
    children_.addProvider(
        std::make_unique<Stored<0x1019000, keys::pci_device, kVolatileStorage, uint32_t>>(entry));
    children_.addProvider(
        std::make_unique<Stored<0x101a000, keys::pci_function, kVolatileStorage, uint32_t>>(
            entry));
    children_.addProvider(
        std::make_unique<Stored<0x1030000, keys::pci_link_width, kVolatileStorage, int32_t>>(
            entry));
    children_.addProvider(
        std::make_unique<Stored<0x1031000, keys::pci_max_link_width, kVolatileStorage, int32_t>>(
            entry));
    children_.addProvider(std::make_unique<Constant<0x1079000, int32_t>>(value1079));
    children_.addProvider(std::make_unique<Constant<0x1078000, int32_t>>(value1078));
    children_.addProvider(std::make_unique<Constant<0x1048000, int32_t>>(value1048));
    children_.addProvider(std::make_unique<Constant<0x107a000, uint32_t>>(value107a));
    children_.addProvider(
        std::make_unique<Stored<0x100b000, keys::pxi_slot_number, kPersistentStorage, int32_t>>(
            entry));
}

int32_t PXIPropertyProvider::handles(uint32_t tag) {
    // Any tag in the chassis range gets chassisState_; every other tag is left to the children.
    return inTagRange(tag, kChassisTag) ? chassisState_ : children_.handles(tag);
}

void PXIPropertyProvider::invalidate() {
    const std::lock_guard<std::mutex> lock(mutex_);
    fresh_ = false;
}

void PXIPropertyProvider::writeProperties(IpqSysPropertyBag4* bag) {
    children_.writeProperties(bag);
    const std::lock_guard<std::mutex> lock(mutex_);
    // Before the first refresh chassis_ is empty, so an empty name is written.
    sysapix::PropertyBagHandle(bag).set(kChassisTag, chassis_);
}

void PXIPropertyProvider::refresh() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (fresh_) {
        return;
    }
    const std::unique_ptr<kzjsonconfig::ConfigurationData> snapshot = configuration_->snapshot();
    // A negative number keeps its sign: -1 stands for an unknown chassis.
    const int32_t chassis = kzjsonlh::getInt32Member(
        snapshot->getDeviceEntry(token_.c_str())->get(kPersistentStorage),
        keys::pxi_chassis_number);
    // Chassis number 2 gives "PXI2", and -1 gives "PXI-1".
    chassis_ = kChassisPrefix + std::to_string(chassis);
    // fresh_ is set only after the name is built, so a throwing lookup leaves the old chassis_ in
    // place and the provider stale.
    fresh_ = true;
}

}  // namespace kzjsonconfig_sae
