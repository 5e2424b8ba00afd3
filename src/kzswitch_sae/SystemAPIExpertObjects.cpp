/*
 * Builds the expert's long-lived objects in member order. First come the configuration path under
 * the shared state directory, the lockable file and the driver's device iterator. Next come the
 * PXI library and its status, then the alias factory, attribute provider and synchronized
 * configuration. Last come the item and device factories, wired to each other by address.
 */
#include "kzswitch_sae/SystemAPIExpertObjects.h"

#include "kzswitch_sae/ConfigurationDirectory.h"

namespace kzswitch_sae {

namespace {

constexpr char kConfigurationFileName[] = "kzswitch.config";
constexpr char kDriverInterfaceName[] = "kzhx6_driver_kzhx6";
// Base of the aliases of modules that the PXI query library cannot place.
constexpr char kFallbackAliasBase[] = "Switch";

}  // namespace

// Each initializer may use only members declared above it. pxiLibrary receives pxiLibraryStatus,
// which is declared just before it, and usablePxiLibrary then checks that status for the members
// that follow.
SystemAPIExpertObjects::SystemAPIExpertObjects()
    : configurationDirectory(getConfigurationDirectory()),
      configurationFilePath(configurationDirectory + "/" + kConfigurationFileName),
      configurationFile(configurationFilePath.c_str(), true),
      driverInterfaceName(kDriverInterfaceName),
      deviceIteratorFactory(driverInterfaceName),
      pxiLibrary(pxiLibraryStatus),
      pxiAliasFactory(usablePxiLibrary(), kFallbackAliasBase),
      attributeProvider(&pxiAliasFactory, usablePxiLibrary()),
      configuration(&configurationFile, &deviceIteratorFactory, &attributeProvider),
      policy(kzjsonconfig::SimplePolicy::kRejectDuplicateAlias),
      createNewItem(&modelMapper, &pxiAliasFactory),
      diagnosticDeviceFactory(&configuration),
      diagnosticDevices(&diagnosticDeviceFactory),
      firmwareDevices(&firmwareDeviceFactory),
      propertyProviderFactory(&configuration, &modelMapper, &hardwareDeviceFactory,
                              &diagnosticDevices, &firmwareDevices, &configurationFile,
                              &deviceIteratorFactory, &attributeProvider),
      itemFactory(&configuration, &diagnosticDevices, &firmwareDevices, &propertyProviderFactory,
                  &configurationFile, &deviceIteratorFactory, &attributeProvider) {
    // The plug-and-play watcher is given the driver's interface name only.
    watchedInterfaceNames.push_back(driverInterfaceName);
}

kzqpxi::QPXILibrary* SystemAPIExpertObjects::usablePxiLibrary() {
    // A negative status code means the library failed to load. Null is then passed on, so the
    // alias factory and the attribute provider work without PXI queries.
    return pxiLibraryStatus.code < 0 ? nullptr : &pxiLibrary;
}

}  // namespace kzswitch_sae
