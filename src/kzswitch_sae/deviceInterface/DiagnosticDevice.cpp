/*
 * Implements the two supported diagnostics by looking the module up in a fresh configuration
 * snapshot. It passes the module's interface path to the core-library wrappers, and for reset also
 * its stored topology. A snapshot is taken for each call and dropped on return, so no snapshot is
 * kept between calls.
 */
#include "kzswitch_sae/deviceInterface/DiagnosticDevice.h"

#include <memory>

#include "kzjsonconfig/ConfigurationData.h"
#include "kzjsonconfig/ConfigurationKeys.h"
#include "kzjsonconfig/DeviceEntry.h"
#include "kzjsonconfig/SynchronizedConfigurationInterface.h"
#include "kzjsonlh/JsonAccess.h"
#include "kzswitch_sae/SwitchKeys.h"
#include "kzswitch_sae/kzhx6_wrapper/CoreLibrary.h"

namespace kzswitch_sae {

namespace {

// The entry's current interface path ("" while the module is absent) and, when asked, its
// stored topology.
struct ModuleNow {
    std::string interfacePath;
    std::string topology;
};

ModuleNow moduleNow(kzjsonconfig::SynchronizedConfigurationInterface& configuration,
                    const std::string& token, bool withTopology) {
    // The snapshot is owned here and destroyed on return, and only copied strings leave the
    // function.
    const std::unique_ptr<kzjsonconfig::ConfigurationData> snapshot = configuration.snapshot();
    const kzjsonconfig::DeviceEntry* entry = snapshot->getDeviceEntry(token.c_str());
    ModuleNow module;
    module.interfacePath = kzjsonlh::getString(kzjsonlh::getObjectItem(
        entry->get(kzjsonconfig::kVolatileStorage), kzjsonconfig::keys::interface_path));
    // Self-test needs only the path, so the persistent section is read just for reset.
    if (withTopology) {
        module.topology = kzjsonlh::getString(kzjsonlh::getObjectItem(
            entry->get(kzjsonconfig::kPersistentStorage), keys::configured_topology));
    }
    return module;
}

}  // namespace

void DiagnosticDevice::reset(void*) {
    const ModuleNow module = moduleNow(*configuration_, token_, true);
    // The c_str() pointers stay valid because module lives until the call returns.
    kzhx6_wrapper::resetModule(module.interfacePath.c_str(), module.topology.c_str());
}

void DiagnosticDevice::selfTest(void*) {
    const ModuleNow module = moduleNow(*configuration_, token_, false);
    kzhx6_wrapper::selfTestModule(module.interfacePath.c_str());
}

}  // namespace kzswitch_sae
