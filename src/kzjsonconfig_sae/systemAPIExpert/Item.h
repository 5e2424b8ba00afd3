#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <boost/noncopyable.hpp>

#include "kzjsonconfig_sae/propertyProvider/PropertyProviderInterface.h"
#include "sysapix/cache/Item.h"

namespace kzjsonconfig {
class AttributeProviderInterface;
class DeviceIteratorFactoryInterface;
class LockableFile;
class SynchronizedConfigurationInterface;
}  // namespace kzjsonconfig

namespace kzjsonconfig_sae {

class DiagnosticDeviceInterface;
class FirmwareDeviceInterface;
// One device entry as the service sees it: properties through the entry's provider tree,
// diagnostics and firmware through the entry's devices, renaming through a transaction of its
// own. It keeps no state beyond its fields and takes no lock.
class Item : public sysapix::Item, private boost::noncopyable {
public:
    // Owns the provider tree; the rest is not owned.
    Item(const char* token, kzjsonconfig::SynchronizedConfigurationInterface* configuration,
         DiagnosticDeviceInterface* diagnosticDevice, FirmwareDeviceInterface* firmwareDevice,
         std::unique_ptr<PropertyProviderInterface> provider,
         kzjsonconfig::LockableFile* configurationFile,
         kzjsonconfig::DeviceIteratorFactoryInterface* deviceIteratorFactory,
         kzjsonconfig::AttributeProviderInterface* attributeProvider);
    ~Item() override;

    int32_t handlesProperty(uint32_t tag) override;
    void invalidate() override;
    void refresh() override;
    bool updateProperties(const std::vector<uint32_t>& tags) override;
    // A bag that cannot be made throws the int E_OUTOFMEMORY; a failing write leaves `result`
    // empty.
    void getProperties(kzcom::ComPtr<IpqSysPropertyBag4>& result) override;
    std::string getName() override;
    void unsupportedOperation() override;
    // Nothing is written when it fails.
    void rename(const std::string& newAlias, uint32_t flags, std::string* otherItem) override;
    void validateProperties(IpqSysPropertyBag4* request, const std::vector<uint32_t>& tags,
                            std::set<uint32_t>& accepted, std::string* message) override;
    void setProperties(IpqSysPropertyBag4* request, const std::vector<uint32_t>& tags,
                       bool* changed, std::string* message) override;
    // Mode 0 and 1 when the device can; 0 refused is NotImpl, any other refusal InvalidMode.
    void reset(int32_t mode, bool* outFlag, std::string* message) override;
    // Mode 0 always reaches the device; 1 and 2 when it can; others InvalidMode.
    void selfTest(uint32_t mode, std::string* message) override;
    void selfCalibrate(std::string* message) override;
    std::string queryFirmwareText(bool flag, uint32_t selector) override;
    void updateFirmwareFromImage(std::string* firstText, bool flag, std::string* secondText,
                                 kzcom::ComPtr<IUnknown>* image, bool* outcome) override;
    void updateFirmwareToVersion(std::string* firstText, bool flag, std::string* secondText,
                                 bool* current) override;
    void submitFirmwareText(std::string* text) override;
    void queryFirmwareState(int32_t* state, int32_t* secondValue, std::string* message) override;

private:
    // The firmware device when it can be updated at all; NotImplException otherwise.
    FirmwareDeviceInterface& updatableFirmware();

    const std::string token_;
    kzjsonconfig::SynchronizedConfigurationInterface* const configuration_;
    DiagnosticDeviceInterface* const diagnosticDevice_;
    FirmwareDeviceInterface* const firmwareDevice_;
    const std::unique_ptr<PropertyProviderInterface> provider_;
    kzjsonconfig::LockableFile* const configurationFile_;
    kzjsonconfig::DeviceIteratorFactoryInterface* const deviceIteratorFactory_;
    kzjsonconfig::AttributeProviderInterface* const attributeProvider_;
};

}  // namespace kzjsonconfig_sae
