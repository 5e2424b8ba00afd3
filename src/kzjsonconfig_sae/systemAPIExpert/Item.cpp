/*
 * Serves one configured item, named by its token, to the service: property calls go straight to
 * the item's provider tree, a rename runs as its own configuration transaction, and reset,
 * self-test, calibration and firmware calls first ask the diagnostic or firmware device whether it
 * can do them. Refusals are of two kinds: NotImplException when the device lacks the operation and
 * InvalidModeException when it lacks the mode asked for. After a rename, the file commit, the
 * shared-configuration update and the provider invalidation run in that order.
 */
#include "kzjsonconfig_sae/systemAPIExpert/Item.h"

#include <utility>

#include "kzjsonconfig/Configuration.h"
#include "kzjsonconfig/ConfigurationData.h"
#include "kzjsonconfig/DeviceIteratorFactoryInterface.h"
#include "kzjsonconfig/SimpleRenamer.h"
#include "kzjsonconfig/SynchronizedConfigurationInterface.h"
#include "kzjsonconfig_sae/deviceInterface/DiagnosticDeviceInterface.h"
#include "kzjsonconfig_sae/deviceInterface/FirmwareDeviceInterface.h"
#include "kzjsonconfig_sae/propertyProvider/GeneralPropertyProvider.h"
#include "sysapix/HResultException.h"
#include "sysapix/propbag/CpqDynamicPropertyBag.h"

namespace kzjsonconfig_sae {
namespace {

// The service's firmware image: its first own operation answers the image's size.
struct FirmwareImage : IUnknown {
    virtual HRESULT GetSize(uint32_t* size) = 0;

protected:
    // Protected, so no code can delete an image through this type; its lifetime stays with
    // IUnknown's reference count.
    ~FirmwareImage() = default;
};

// For an operation the item has, called in a mode it lacks.
[[noreturn]] void refuseMode() {
    throw sysapix::InvalidModeException(SYSAPIX_SOURCE_LOCATION());
}

// For an operation the device cannot do in any mode.
[[noreturn]] void refuseOperation() {
    throw sysapix::NotImplException(SYSAPIX_SOURCE_LOCATION());
}

}  // namespace

Item::Item(const char* token, kzjsonconfig::SynchronizedConfigurationInterface* configuration,
           DiagnosticDeviceInterface* diagnosticDevice, FirmwareDeviceInterface* firmwareDevice,
           std::unique_ptr<PropertyProviderInterface> provider,
           kzjsonconfig::LockableFile* configurationFile,
           kzjsonconfig::DeviceIteratorFactoryInterface* deviceIteratorFactory,
           kzjsonconfig::AttributeProviderInterface* attributeProvider)
    : token_(token),
      configuration_(configuration),
      diagnosticDevice_(diagnosticDevice),
      firmwareDevice_(firmwareDevice),
      provider_(std::move(provider)),
      configurationFile_(configurationFile),
      deviceIteratorFactory_(deviceIteratorFactory),
      attributeProvider_(attributeProvider) {}

Item::~Item() = default;

int32_t Item::handlesProperty(uint32_t tag) {
    return provider_->handles(tag);
}

void Item::invalidate() {
    provider_->invalidate();
}

void Item::refresh() {
    provider_->refresh();
}

bool Item::updateProperties(const std::vector<uint32_t>& tags) {
    return provider_->updateProperties(tags);
}

void Item::getProperties(kzcom::ComPtr<IpqSysPropertyBag4>& result) {
    // A failed HRESULT and a null bag are both treated as out of memory, thrown as a plain int.
    if (CpqDynamicPropertyBag::create(result.out()) < 0 || !result) {
        throw static_cast<int>(kzcom::kE_OUTOFMEMORY);
    }
    try {
        provider_->writeProperties(result.get());
    } catch (...) {
        result.reset();
        throw;
    }
}

std::string Item::getName() {
    return displayName(token_);
}

void Item::unsupportedOperation() {
    refuseOperation();
}

void Item::rename(const std::string& newAlias, uint32_t flags, std::string* otherItem) {
    const std::unique_ptr<kzjsonconfig::DeviceIteratorInterface> iterator =
        deviceIteratorFactory_->createIterator();
    kzjsonconfig::Configuration transaction(configurationFile_, iterator.get(), attributeProvider_,
                                            nullptr);
    kzjsonconfig::ConfigurationData& data = transaction.data();
    data.getDeviceEntry(token_.c_str());  // an entry gone since the item was made
    kzjsonconfig::SimpleRenamer renamer(&data);
    const kzjsonconfig::DeviceEntry* moved =
        renamer.rename(token_.c_str(), newAlias.c_str(), (flags & 1u) != 0);
    if (moved != nullptr && otherItem != nullptr) {
        *otherItem = displayName(moved->token());
    }
    // The file is committed first, then the shared configuration gets the new data, then the
    // provider marks its cached values stale so that its next refresh reads them again.
    transaction.commit();
    configuration_->update(data);
    provider_->invalidate();
}

void Item::validateProperties(IpqSysPropertyBag4* request, const std::vector<uint32_t>& tags,
                              std::set<uint32_t>& accepted, std::string* message) {
    // Validate mode: the provider fills accepted, and its changed flag is dropped.
    bool ignored = false;
    provider_->setProperties(request, tags, true, accepted, &ignored, message);
}

void Item::setProperties(IpqSysPropertyBag4* request, const std::vector<uint32_t>& tags,
                         bool* changed, std::string* message) {
    // Apply mode: the consumed set is not wanted, only changed and message.
    std::set<uint32_t> ignored;
    provider_->setProperties(request, tags, false, ignored, changed, message);
}

void Item::reset(int32_t mode, bool* outFlag, std::string* message) {
    // Mode 0 is refused as not implemented when the device cannot reset; mode 1 is refused as a
    // bad mode. For example, mode 2 reaches refuseMode without touching the device.
    if (mode == 0) {
        if (!diagnosticDevice_->canReset()) {
            refuseOperation();
        }
        diagnosticDevice_->reset(message);
    } else if (mode == 1) {
        if (!diagnosticDevice_->canResetMode1()) {
            refuseMode();
        }
        diagnosticDevice_->resetMode1(message);
    } else {
        refuseMode();
    }
    // Reached only after a reset ran; every refusal throws before it.
    if (outFlag != nullptr) {
        *outFlag = false;
    }
}

void Item::selfTest(uint32_t mode, std::string* message) {
    // Mode 0 always runs; modes 1 and 2 run only when the device reports it can, and any other
    // mode is a bad mode.
    switch (mode) {
        case 0:
            diagnosticDevice_->selfTest(message);
            return;
        case 1:
            if (!diagnosticDevice_->canSelfTestMode1()) {
                refuseMode();
            }
            diagnosticDevice_->selfTestMode1(message);
            return;
        case 2:
            if (!diagnosticDevice_->canSelfTestMode2()) {
                refuseMode();
            }
            diagnosticDevice_->selfTestMode2(message);
            return;
        default:
            refuseMode();
    }
}

void Item::selfCalibrate(std::string* message) {
    if (!diagnosticDevice_->canSelfCalibrate()) {
        refuseOperation();
    }
    diagnosticDevice_->selfCalibrate(message);
}

FirmwareDeviceInterface& Item::updatableFirmware() {
    // Every firmware call passes this gate first, so a device that cannot update answers NotImpl
    // before any per-operation check.
    if (!firmwareDevice_->canUpdate()) {
        refuseOperation();
    }
    return *firmwareDevice_;
}

std::string Item::queryFirmwareText(bool flag, uint32_t selector) {
    return updatableFirmware().getFirmwareInfo(flag, selector);
}

void Item::updateFirmwareFromImage(std::string* firstText, bool flag, std::string* secondText,
                                   kzcom::ComPtr<IUnknown>* image, bool* outcome) {
    FirmwareDeviceInterface& device = updatableFirmware();
    if (!device.canUpdateFromImage()) {
        refuseOperation();
    }
    uint32_t size = 0;
    // The image is cast to FirmwareImage's layout; a failed HRESULT throws, and a size of zero is
    // a bad image.
    const HRESULT result = static_cast<FirmwareImage*>(image->get())->GetSize(&size);
    sysapix::throwIfFailed(result, SYSAPIX_SOURCE_LOCATION());
    if (size == 0) {
        throw sysapix::FirmwareBadImageException(SYSAPIX_SOURCE_LOCATION());
    }
    // The image's contents stay with the service; the device is told only their size.
    const int32_t answer =
        device.updateFromImage(*firstText, flag, *secondText, {}, static_cast<int32_t>(size));
    // Any non-zero device answer reports true.
    if (outcome != nullptr) {
        *outcome = answer != 0;
    }
}

void Item::updateFirmwareToVersion(std::string* firstText, bool flag, std::string* secondText,
                                   bool* current) {
    FirmwareDeviceInterface& device = updatableFirmware();
    if (!device.canUpdateToVersion()) {
        refuseOperation();
    }
    // If the device version equals secondText, current becomes true and no update runs; otherwise
    // current is false and the update runs with the same texts.
    const bool same = device.getVersion() == *secondText;
    if (current != nullptr) {
        *current = same;
    }
    if (!same) {
        device.updateToVersion(*firstText, flag, *secondText);
    }
}

void Item::submitFirmwareText(std::string* text) {
    FirmwareDeviceInterface& device = updatableFirmware();
    if (!device.canApplyText()) {
        refuseOperation();
    }
    device.applyText(*text);
}

void Item::queryFirmwareState(int32_t* state, int32_t* secondValue, std::string* message) {
    FirmwareDeviceInterface& device = updatableFirmware();
    // Copied first, because message is also handed to the device as the out text; a null message
    // sends an empty request.
    const std::string request = message != nullptr ? *message : std::string();
    const int32_t answer = device.queryText(request, state, message);
    // The device's return value is passed back as the second result.
    if (secondValue != nullptr) {
        *secondValue = answer;
    }
}

}  // namespace kzjsonconfig_sae
