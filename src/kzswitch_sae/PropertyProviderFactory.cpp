/*
 * Assembles a composite property provider for each device token from a single configuration
 * snapshot. The fixed, general, model, PXI, hardware, diagnostic, firmware, debug-session and
 * interface-path children are always added. A topology child is added when the entry stores a
 * topology, and a relay-test child when the capability registry knows the model. The constructor
 * only keeps its collaborators' pointers. create builds the tree under a unique_ptr and hands a
 * raw pointer to the caller.
 */
#include "kzswitch_sae/PropertyProviderFactory.h"

#include <memory>
#include <string>

#include "capabilities/CapabilityRegistry.h"
#include "kzjsonconfig/ConfigurationData.h"
#include "kzjsonconfig/ConfigurationKeys.h"
#include "kzjsonconfig/SynchronizedConfigurationInterface.h"
#include "kzjsonconfig_sae/deviceInterface/HardwareDeviceInterface.h"
#include "kzjsonconfig_sae/propertyProvider/CompositePropertyProvider.h"
#include "kzjsonconfig_sae/propertyProvider/ConstantDeviceEntryPropertyProvider.h"
#include "kzjsonconfig_sae/propertyProvider/DebugSessionPropertyProvider.h"
#include "kzjsonconfig_sae/propertyProvider/DiagnosticPropertyProvider.h"
#include "kzjsonconfig_sae/propertyProvider/FirmwarePropertyProvider.h"
#include "kzjsonconfig_sae/propertyProvider/GeneralPropertyProvider.h"
#include "kzjsonconfig_sae/propertyProvider/HardCodedPropertyProvider.h"
#include "kzjsonconfig_sae/propertyProvider/HardwarePropertyProvider.h"
#include "kzjsonconfig_sae/propertyProvider/ModelInfoPropertyProvider.h"
#include "kzjsonconfig_sae/propertyProvider/PXIPropertyProvider.h"
#include "kzjsonlh/JsonAccess.h"
#include "kzswitch_sae/RelayTestPropertyProvider.h"
#include "kzswitch_sae/SwitchKeys.h"
#include "kzswitch_sae/SystemAPIExpertInfo.h"

namespace kzswitch_sae {
namespace {

using kzjsonconfig::kPersistentStorage;
using kzjsonconfig::kVolatileStorage;
using kzjsonconfig_sae::ConstantDeviceEntryPropertyProvider;

using InterfacePathProvider =
    ConstantDeviceEntryPropertyProvider<sysapix::ValueProperty<0x1070000>,
                                        kzjsonconfig::keys::interface_path, kVolatileStorage,
                                        std::string>;
using TopologyProvider =
    ConstantDeviceEntryPropertyProvider<sysapix::ValueProperty<0x10004000>,
                                        keys::configured_topology, kPersistentStorage, std::string>;
using ModelInfoProvider =
    kzjsonconfig_sae::ModelInfoPropertyProvider<kzjsonconfig::keys::subsystem_id,
                                                kPersistentStorage>;

// Passed unchanged to the hard-coded provider, together with the expert's name.
constexpr int32_t kHardCodedValue102a = 110000;

}  // namespace

// Only stores the pointers; nothing is queried or built until create.
PropertyProviderFactory::PropertyProviderFactory(
    kzjsonconfig::SynchronizedConfigurationInterface* configuration,
    const kzjsonconfig_sae::ModelNameAndModelNumberMapperInterface* mapper,
    kzjsonconfig_sae::HardwareDeviceFactoryInterface* hardwareDevices,
    kzjsonconfig_sae::DiagnosticDeviceCache* diagnosticDevices,
    kzjsonconfig_sae::FirmwareDeviceCache* firmwareDevices,
    kzjsonconfig::LockableFile* configurationFile,
    kzjsonconfig::DeviceIteratorFactoryInterface* deviceIteratorFactory,
    kzjsonconfig::AttributeProviderInterface* attributeProvider)
    : configuration_(configuration),
      mapper_(mapper),
      hardwareDevices_(hardwareDevices),
      diagnosticDevices_(diagnosticDevices),
      firmwareDevices_(firmwareDevices),
      configurationFile_(configurationFile),
      deviceIteratorFactory_(deviceIteratorFactory),
      attributeProvider_(attributeProvider) {}

kzjsonconfig_sae::PropertyProviderInterface* PropertyProviderFactory::create(const char* token) {
    using namespace kzjsonconfig_sae;

    // The entry reference below points into this snapshot, which lives until create returns, so
    // every child is built from the same view of the configuration.
    const std::unique_ptr<kzjsonconfig::ConfigurationData> snapshot = configuration_->snapshot();
    const kzjsonconfig::DeviceEntry& entry = *snapshot->getDeviceEntry(token);
    // The model number is used only to decide whether the relay-test child is added.
    const uint32_t modelNumber =
        kzjsonlh::getUInt32Member(entry.get(kPersistentStorage), kzjsonconfig::keys::subsystem_id);

    // Children are added in answering order, since the first child that serves a tag answers for
    // it.
    auto tree = std::make_unique<CompositePropertyProvider>();
    tree->addProvider(std::make_unique<HardCodedPropertyProvider>(
        kHardCodedValue102a, SystemAPIExpertInfo::kName, true, 1));
    tree->addProvider(std::make_unique<GeneralPropertyProvider>(token, configuration_, entry));
    tree->addProvider(std::make_unique<ModelInfoProvider>(entry, *mapper_));
    tree->addProvider(
        std::make_unique<PXIPropertyProvider>(token, configuration_, entry, 0, 0, 1, 0));
    {
        // Held until the provider's memory is there; the provider takes it even if it fails.
        std::unique_ptr<HardwareDeviceInterface> device(hardwareDevices_->create(token));
        tree->addProvider(std::unique_ptr<PropertyProviderInterface>(
            new HardwarePropertyProvider(device.release())));
    }
    tree->addProvider(std::make_unique<DiagnosticPropertyProvider>(diagnosticDevices_->get(token)));
    tree->addProvider(std::make_unique<FirmwarePropertyProvider>(firmwareDevices_->get(token)));
    tree->addProvider(std::make_unique<DebugSessionPropertyProvider>(
        token, configuration_, configurationFile_, deviceIteratorFactory_, attributeProvider_));
    tree->addProvider(std::make_unique<InterfacePathProvider>(entry));
    // An entry of an unknown model may lack a topology; its item still answers everything else.
    if (cJSON_GetObjectItem(entry.get(kPersistentStorage), keys::configured_topology) != nullptr) {
        tree->addProvider(std::make_unique<TopologyProvider>(entry));
    }
    // A model number the registry does not know leaves the tree without the relay-test tags; the
    // other children are unaffected.
    if (const ascapsu::CapabilitiesInterface* capabilities =
            ascapsu::capabilitiesForProductId(ascapsu::capabilityRegistry(), modelNumber)) {
        tree->addProvider(
            std::make_unique<RelayTestPropertyProvider>(capabilities->getDeviceCaps()));
    }
    // Ownership passes to the caller; after release the unique_ptr no longer deletes the tree.
    return tree.release();
}

}  // namespace kzswitch_sae
