/*
 * Creates a diagnostic device for each token. It reads the persisted "simulated" flag from a
 * configuration snapshot and returns either a fixed in-memory simulated device or a
 * DiagnosticDevice that keeps the token and the configuration. destroy deletes whatever create
 * returned.
 */
#include "kzswitch_sae/DiagnosticDeviceFactory.h"

#include <memory>

#include "kzjsonconfig/ConfigurationData.h"
#include "kzjsonconfig/ConfigurationKeys.h"
#include "kzjsonconfig/DeviceEntry.h"
#include "kzjsonconfig/SynchronizedConfigurationInterface.h"
#include "kzjsonconfig_sae/deviceInterface/SimulatedDiagnosticDevice.h"
#include "kzjsonlh/JsonAccess.h"
#include "kzswitch_sae/deviceInterface/DiagnosticDevice.h"

namespace kzswitch_sae {

kzjsonconfig_sae::DiagnosticDeviceInterface* DiagnosticDeviceFactory::create(
    const char* const& token) {
    bool simulated = false;
    {
        // The snapshot is destroyed when this block ends, before any device is constructed; only
        // the flag is kept.
        const std::unique_ptr<kzjsonconfig::ConfigurationData> snapshot =
            configuration_->snapshot();
        const cJSON* persisted =
            snapshot->getDeviceEntry(token)->get(kzjsonconfig::kPersistentStorage);
        simulated = kzjsonlh::getBool(
            kzjsonlh::getObjectItem(persisted, kzjsonconfig::keys::simulated));
    }
    if (simulated) {
        return new kzjsonconfig_sae::SimulatedDiagnosticDevice(
            true, false, true, false, false, false, false, false, 0, false, false, false, false);
    }
    return new DiagnosticDevice(token, configuration_);
}

void DiagnosticDeviceFactory::destroy(kzjsonconfig_sae::DiagnosticDeviceInterface* device) {
    delete device;
}

}  // namespace kzswitch_sae
