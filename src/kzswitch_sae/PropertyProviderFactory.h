#pragma once

#include <boost/noncopyable.hpp>

#include "kzjsonconfig_sae/deviceInterface/DeviceCaches.h"
#include "kzjsonconfig_sae/propertyProvider/PropertyProviderFactoryInterface.h"

namespace kzjsonconfig {
class AttributeProviderInterface;
class DeviceIteratorFactoryInterface;
class LockableFile;
class SynchronizedConfigurationInterface;
}  // namespace kzjsonconfig

namespace kzjsonconfig_sae {
class HardwareDeviceFactoryInterface;
class ModelNameAndModelNumberMapperInterface;
}  // namespace kzjsonconfig_sae

namespace kzswitch_sae {

// Builds the provider tree of a switch module. The objects it points at belong to the
// composition root and outlive the factory and every tree it made.
class PropertyProviderFactory : public kzjsonconfig_sae::PropertyProviderFactoryInterface,
                                private boost::noncopyable {
public:
    PropertyProviderFactory(kzjsonconfig::SynchronizedConfigurationInterface* configuration,
                            const kzjsonconfig_sae::ModelNameAndModelNumberMapperInterface* mapper,
                            kzjsonconfig_sae::HardwareDeviceFactoryInterface* hardwareDevices,
                            kzjsonconfig_sae::DiagnosticDeviceCache* diagnosticDevices,
                            kzjsonconfig_sae::FirmwareDeviceCache* firmwareDevices,
                            kzjsonconfig::LockableFile* configurationFile,
                            kzjsonconfig::DeviceIteratorFactoryInterface* deviceIteratorFactory,
                            kzjsonconfig::AttributeProviderInterface* attributeProvider);

    // The children in a fixed order, since the first that serves a tag answers for it and a set
    // request meets the diagnostic settings before the debug-session ones. The tree is built
    // from one snapshot; a failure deletes what was built.
    kzjsonconfig_sae::PropertyProviderInterface* create(const char* token) override;

private:
    kzjsonconfig::SynchronizedConfigurationInterface* const configuration_;
    const kzjsonconfig_sae::ModelNameAndModelNumberMapperInterface* const mapper_;
    kzjsonconfig_sae::HardwareDeviceFactoryInterface* const hardwareDevices_;
    kzjsonconfig_sae::DiagnosticDeviceCache* const diagnosticDevices_;
    kzjsonconfig_sae::FirmwareDeviceCache* const firmwareDevices_;
    kzjsonconfig::LockableFile* const configurationFile_;
    kzjsonconfig::DeviceIteratorFactoryInterface* const deviceIteratorFactory_;
    kzjsonconfig::AttributeProviderInterface* const attributeProvider_;
};

}  // namespace kzswitch_sae
