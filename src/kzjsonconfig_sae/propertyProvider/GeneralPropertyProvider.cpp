/*
 * Publishes an item's identity and state under its token. The constructor copies fixed values
 * (display name, GUID, interface path, simulated flag, serial number) into fixed_ from the entry
 * it is given. The alias, presence and removability come from a fresh configuration snapshot in
 * refresh, at most once per invalidate and under mutex_. writeProperties publishes the fixed
 * values and then whatever refresh last stored.
 */
#include "kzjsonconfig_sae/propertyProvider/GeneralPropertyProvider.h"

#include <memory>

#include "kz/vbt/Exceptions.h"
#include "kzjsonconfig/ConfigurationData.h"
#include "kzjsonconfig/ConfigurationKeys.h"
#include "kzjsonconfig/SimplePolicy.h"
#include "kzjsonconfig_sae/propertyProvider/ConstantDeviceEntryPropertyProvider.h"
#include "sysapix/propbag/PropertyBagHandle.h"

namespace kzjsonconfig_sae {

namespace {

constexpr uint32_t kAliasTag = 0x101f000;
constexpr uint32_t kPresenceTag = 0x1024000;
constexpr uint32_t kRemovableTag = 0x1072000;
constexpr size_t kSerialNumberWidth = 8;

struct GuidOfText {
    _GUID operator()(const std::string& text) const { return guidOfText(text); }
};
struct NormalizedSerialNumber {
    std::string operator()(const std::string& text) const { return normalizedSerialNumber(text); }
};

using kzjsonconfig::kPersistentStorage;
using kzjsonconfig::kVolatileStorage;
namespace keys = kzjsonconfig::keys;

}  // namespace

std::string displayName(const std::string& token) {
    std::string name = token;
    // Only the first slash of a "PCI:" or "USB:" token is replaced: "PCI:3/0/1" gives "PCI:3-0/1".
    // Any other token is returned unchanged.
    if (name.compare(0, 4, "PCI:") == 0 || name.compare(0, 4, "USB:") == 0) {
        if (const size_t slash = name.find('/'); slash != std::string::npos) {
            name[slash] = '-';
        }
    }
    return name;
}

std::string normalizedSerialNumber(const std::string& serialNumber) {
    if (serialNumber.empty() || serialNumber == "0") {
        return std::string();
    }
    if (serialNumber.size() >= kSerialNumberWidth) {
        return serialNumber;
    }
    // A short number is padded to kSerialNumberWidth: "1A2B" gives "00001A2B". A number of eight
    // or more characters, such as "123456789", comes back unchanged.
    return std::string(kSerialNumberWidth - serialNumber.size(), '0') + serialNumber;
}

_GUID guidOfText(const std::string& text) {
    try {
        // The text is widened from UTF-8 before parsing; either step failing yields the zero GUID
        // rather than an exception.
        return kz::vbt::ReadGuid(kz::vbt::WideStringFromUtf8(text.c_str()));
    } catch (const kz::vbt::exception::Exception&) {  // badly formed GUID or UTF-8
        return _GUID{};
    }
}

GeneralPropertyProvider::GeneralPropertyProvider(
    const char* token, kzjsonconfig::SynchronizedConfigurationInterface* configuration,
    const kzjsonconfig::DeviceEntry& entry)
    : token_(token),
      configuration_(configuration),
      served_{kAliasTag, kPresenceTag, kRemovableTag} {
    fixed_.addProvider(
        std::make_unique<ConstantPropertyProvider<sysapix::ValueProperty<0x101d000>, std::string>>(
            displayName(token_)));
    fixed_.addProvider(
        std::make_unique<ConstantDeviceEntryPropertyProvider<
            sysapix::ValueProperty<0x1022000>, keys::uuid, kPersistentStorage, std::string,
            GuidOfText>>(entry));
    fixed_.addProvider(std::make_unique<ConstantDeviceEntryPropertyProvider<
                           sysapix::ValueProperty<0x1000a000>, keys::interface_path,
                           kVolatileStorage, std::string>>(entry));
    fixed_.addProvider(
        std::make_unique<ConstantDeviceEntryPropertyProvider<
            sysapix::ValueProperty<0x1009000>, keys::simulated, kPersistentStorage, bool>>(entry));
    fixed_.addProvider(
        std::make_unique<ConstantDeviceEntryPropertyProvider<
            sysapix::ValueProperty<0x1007000>, keys::serial_number, kPersistentStorage,
            std::string, NormalizedSerialNumber>>(entry));
}

int32_t GeneralPropertyProvider::handles(uint32_t tag) {
    return served_.count(tag) != 0 ? kHandled : fixed_.handles(tag);
}

void GeneralPropertyProvider::invalidate() {
    const std::lock_guard<std::mutex> lock(mutex_);
    fresh_ = false;
}

void GeneralPropertyProvider::writeProperties(IpqSysPropertyBag4* bag) {
    // The fixed values are written without the lock because fixed_ does not change after
    // construction.
    fixed_.writeProperties(bag);
    const sysapix::PropertyBagHandle handle(bag);
    const std::lock_guard<std::mutex> lock(mutex_);
    // Before the first refresh these are the defaults: an empty alias, presence 0 and removable
    // false.
    handle.set(kAliasTag, alias_);
    handle.set(kPresenceTag, presence_);
    handle.set(kRemovableTag, removable_);
}

void GeneralPropertyProvider::refresh() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (fresh_) {
        return;
    }
    const std::unique_ptr<kzjsonconfig::ConfigurationData> snapshot = configuration_->snapshot();
    const kzjsonconfig::DeviceEntry& entry = *snapshot->getDeviceEntry(token_.c_str());
    alias_ = entry.getString(keys::alias, kPersistentStorage);
    presence_ = entry.getBool(keys::is_present, kVolatileStorage) ? 1 : 0;
    // Removability is decided by a SimplePolicy that rejects duplicate aliases, applied to the
    // current entry.
    removable_ = kzjsonconfig::SimplePolicy(kzjsonconfig::SimplePolicy::kRejectDuplicateAlias)
                     .canRemove(entry);
    // fresh_ is set last: if a read above throws, it stays false and the next refresh tries again.
    // Values assigned before the failing read keep their new contents.
    fresh_ = true;
}

}  // namespace kzjsonconfig_sae
