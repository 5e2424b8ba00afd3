#pragma once

#include <string>
#include <vector>

#include <boost/noncopyable.hpp>

#include "errors/ScopedStatus.h"
#include "kzjsonconfig/LockableFile.h"
#include "kzjsonconfig/PXIAliasFactory.h"
#include "kzjsonconfig/SimplePolicy.h"
#include "kzjsonconfig/SynchronizedConfiguration.h"
#include "kzjsonconfig/VOLDDeviceIteratorFactoryForBus.h"
#include "kzjsonconfig_sae/ModelNameAndModelNumberMapper.h"
#include "kzjsonconfig_sae/deviceInterface/DeviceCaches.h"
#include "kzjsonconfig_sae/deviceInterface/NotSupportedFirmwareDevice.h"
#include "kzjsonconfig_sae/systemAPIExpert/ItemFactory.h"
#include "kzqpxi/DynamicQPXILibrary.h"
#include "kzswitch_sae/AttributeProvider.h"
#include "kzswitch_sae/DiagnosticDeviceFactory.h"
#include "kzswitch_sae/HardwareDeviceFactory.h"
#include "kzswitch_sae/PropertyProviderFactory.h"
#include "kzswitch_sae/SwitchModels.h"
#include "kzswitch_sae/SystemAPIExpertInfo.h"
#include "kzswitch_sae/deviceInterface/CreateNewSimulatedItem.h"

namespace kzswitch_sae {

// The model names of the nine switch modules by their PCI subsystem IDs, filled when built.
struct SwitchModelMapper : kzjsonconfig_sae::ModelNameAndModelNumberMapper {
    SwitchModelMapper() { addSwitchModels(*this); }
};

// Everything long-lived that the switch expert needs, built in declaration order and destroyed
// in reverse. Members point at their siblings only, so none of them outlives another it uses.
// The generic expert reads the members directly.
class SystemAPIExpertObjects : private boost::noncopyable {
public:
    // Opens (creating it when missing) and loads the configuration file of the shared state
    // directory, merged with the driver's modules. A missing PXI query library is no failure:
    // everything then runs without it. Other failures are thrown and undo what was built.
    SystemAPIExpertObjects();

    // The name under which the generic expert answers.
    static constexpr const char* kExpertName = SystemAPIExpertInfo::kName;

    const std::string configurationDirectory;
    const std::string configurationFilePath;
    kzjsonconfig::LockableFile configurationFile;
    const char* const driverInterfaceName;
    // The device names that the plug-and-play watcher reports: the driver's interface alone.
    std::vector<const char*> watchedInterfaceNames;
    kzjsonconfig::internal::VOLDDeviceIteratorFactoryForBus deviceIteratorFactory;
    kzerr::ScopedStatus pxiLibraryStatus;
    kzqpxi::DynamicQPXILibrary pxiLibrary;
    kzjsonconfig::PXIAliasFactory pxiAliasFactory;
    SwitchModelMapper modelMapper;
    AttributeProvider attributeProvider;
    kzjsonconfig::SynchronizedConfiguration configuration;
    kzjsonconfig::SimplePolicy policy;
    CreateNewSimulatedItem createNewItem;
    HardwareDeviceFactory hardwareDeviceFactory;
    DiagnosticDeviceFactory diagnosticDeviceFactory;
    kzjsonconfig_sae::DiagnosticDeviceCache diagnosticDevices;
    kzjsonconfig_sae::NotSupportedFirmwareDeviceFactory firmwareDeviceFactory;
    kzjsonconfig_sae::FirmwareDeviceCache firmwareDevices;
    PropertyProviderFactory propertyProviderFactory;
    kzjsonconfig_sae::ItemFactory itemFactory;

private:
    // The loaded PXI query library, or null when it could not be loaded.
    kzqpxi::QPXILibrary* usablePxiLibrary();
};

}  // namespace kzswitch_sae
