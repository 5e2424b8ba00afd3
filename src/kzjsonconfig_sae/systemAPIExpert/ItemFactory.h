#pragma once

#include <string>
#include <vector>

#include <boost/noncopyable.hpp>

#include "kzjsonconfig_sae/deviceInterface/DeviceCaches.h"
#include "sysapix/cache/ItemFactory.h"

namespace kzjsonconfig {
class AttributeProviderInterface;
class DeviceIteratorFactoryInterface;
class LockableFile;
class SynchronizedConfigurationInterface;
}  // namespace kzjsonconfig

namespace kzjsonconfig_sae {

class PropertyProviderFactoryInterface;

// Makes one item per device entry of a snapshot of the shared configuration. Nothing is owned.
class ItemFactory : public sysapix::ItemFactory, private boost::noncopyable {
public:
    ItemFactory(kzjsonconfig::SynchronizedConfigurationInterface* configuration,
                DiagnosticDeviceCache* diagnosticDevices, FirmwareDeviceCache* firmwareDevices,
                PropertyProviderFactoryInterface* providerFactory,
                kzjsonconfig::LockableFile* configurationFile,
                kzjsonconfig::DeviceIteratorFactoryInterface* deviceIteratorFactory,
                kzjsonconfig::AttributeProviderInterface* attributeProvider);

    std::vector<std::string> listItemNames() override;
    // An entry whose item cannot be built is logged and left out, so that one bad entry never
    // hides the others; running out of memory fails the whole call.
    std::vector<sysapix::SharedPtrHelper<sysapix::Item>*> createItems() override;

private:
    sysapix::SharedPtrHelper<sysapix::Item>* createItem(const std::string& token);

    kzjsonconfig::SynchronizedConfigurationInterface* const configuration_;
    DiagnosticDeviceCache* const diagnosticDevices_;
    FirmwareDeviceCache* const firmwareDevices_;
    PropertyProviderFactoryInterface* const providerFactory_;
    kzjsonconfig::LockableFile* const configurationFile_;
    kzjsonconfig::DeviceIteratorFactoryInterface* const deviceIteratorFactory_;
    kzjsonconfig::AttributeProviderInterface* const attributeProvider_;
};

}  // namespace kzjsonconfig_sae
