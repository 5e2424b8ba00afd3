/*
 * Fills in a device entry's persisted configured topology when the entry has none. The model
 * number comes from the live device's PCI subsystem ID bus property, or from the stored subsystem
 * ID when there is no device. The entry is left unchanged when that model has no default topology.
 */
#include "kzswitch_sae/TopologyAttributeProvider.h"

#include <cstdint>
#include <limits>
#include <string>

#include "kzjsonconfig/ConfigurationKeys.h"
#include "kzjsonconfig/DeviceIteratorInterface.h"
#include "kzjsonlh/JsonDocument.h"
#include "kzswitch_sae/DefaultTopology.h"
#include "kzswitch_sae/SwitchKeys.h"

namespace kzswitch_sae {

namespace {

constexpr char kProductIdProperty[] = "pciSubsystemID";

// The stored model number, or 0 (no model) when there is no usable one.
uint32_t storedModelNumber(const cJSON* persisted) {
    // Examples: a missing member, a string or -1 give 0, a value above 4294967295 gives 0, and 4.5
    // is truncated to 4.
    const cJSON* number = cJSON_GetObjectItem(persisted, kzjsonconfig::keys::subsystem_id);
    if (!cJSON_IsNumber(number) || number->valuedouble < 0 ||
        number->valuedouble > std::numeric_limits<uint32_t>::max()) {
        return 0;
    }
    return static_cast<uint32_t>(number->valuedouble);
}

}  // namespace

void TopologyAttributeProvider::provide(kzjsonconfig::DeviceIteratorInterface* device,
                                        kzjsonconfig::ConfigurationData& /*data*/,
                                        cJSON* persisted, cJSON* /*volatileSection*/) {
    // Found ignoring case, as every member lookup is.
    if (cJSON_GetObjectItem(persisted, keys::configured_topology) != nullptr) {
        // A stored topology is never overwritten, so a configured one survives every reload.
        return;
    }
    uint32_t modelNumber = 0;
    if (device != nullptr) {
        device->getBusProperty(kProductIdProperty, &modelNumber);
    } else {
        modelNumber = storedModelNumber(persisted);
    }
    const std::string name = defaultTopologyName(modelNumber);
    // An unknown model yields an empty name and no member is added, so the property tree built
    // later leaves out the topology child.
    if (!name.empty()) {
        kzjsonlh::addItemToObject(persisted, keys::configured_topology,
                                  kzjsonlh::createString(name));
    }
}

}  // namespace kzswitch_sae
