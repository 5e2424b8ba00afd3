/*
 * Publishes an item's firmware version and whether its firmware can be updated. The constructor
 * asks the device once whether it has a version and can update, and turns the answers into
 * constant children of constants_. The version itself is read in refresh, at most once per
 * invalidate and under mutex_. writeProperties then publishes the constants, followed by the
 * version when a read has succeeded.
 */
#include "kzjsonconfig_sae/propertyProvider/FirmwarePropertyProvider.h"

#include <exception>
#include <memory>

#include "errors/Exception.h"
#include "kzjsonconfig_sae/propertyProvider/ConstantPropertyProvider.h"
#include "sysapix/propbag/PropertyBagHandle.h"

namespace kzjsonconfig_sae {

namespace {

constexpr uint32_t kVersionTag = 0x102f000;

template <uint32_t N, class T>
using Constant = ConstantPropertyProvider<sysapix::ValueProperty<N>, T>;

}  // namespace

FirmwarePropertyProvider::FirmwarePropertyProvider(FirmwareDeviceInterface* device)
    : device_(device), versionState_(device->hasVersion() ? kHandled : kNotHandled) {
    // Update is offered only when the version is handled too. A device that can update but has no
    // version gets false here, 0 for both flags, and neither the description nor the 0 below.
    const bool updatable = versionState_ == kHandled && device_->canUpdate();
    const uint32_t flag = updatable ? 1 : 0;
    constants_.addProvider(std::make_unique<Constant<0x104a000, bool>>(updatable));
    constants_.addProvider(std::make_unique<Constant<0x108d000, uint32_t>>(flag));
    constants_.addProvider(std::make_unique<Constant<0x108e000, uint32_t>>(flag));
    if (updatable) {
        constants_.addProvider(
            std::make_unique<Constant<0x104b000, std::string>>(device_->getUpdateDescription()));
        constants_.addProvider(std::make_unique<Constant<0x104c000, int32_t>>(0));
    }
}

int32_t FirmwarePropertyProvider::handles(uint32_t tag) {
    // versionState_ is set once from hasVersion to kHandled or kNotHandled, so the version range
    // is claimed only for a device that has a version.
    if (versionState_ != kNotHandled && inTagRange(tag, kVersionTag)) {
        return versionState_;
    }
    return constants_.handles(tag);
}

void FirmwarePropertyProvider::invalidate() {
    const std::lock_guard<std::mutex> lock(mutex_);
    loaded_ = false;
}

void FirmwarePropertyProvider::writeProperties(IpqSysPropertyBag4* bag) {
    constants_.writeProperties(bag);
    const std::lock_guard<std::mutex> lock(mutex_);
    if (versionState_ != kNotHandled && versionRead_) {
        sysapix::PropertyBagHandle(bag).set(kVersionTag, version_);
    }
}

void FirmwarePropertyProvider::refresh() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (loaded_) {
        return;
    }
    if (versionState_ == kHandled) {
        try {
            version_ = device_->getVersion();
            versionRead_ = true;
        } catch (const kzerr::ExceptionBase&) {
            version_.clear();
            versionRead_ = false;
        } catch (const std::exception&) {
            version_.clear();
            versionRead_ = false;
        }
    }
    // This is set after a failed read as well, so the version is read again only after the next
    // invalidate.
    loaded_ = true;
}

}  // namespace kzjsonconfig_sae
