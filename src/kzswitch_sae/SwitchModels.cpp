/*
 * Registers each product ID from the model list in the mapper, paired with the model name from its
 * registry capabilities.
 */
#include "kzswitch_sae/SwitchModels.h"

#include "capabilities/CapabilityRegistry.h"

namespace kzswitch_sae {

void addSwitchModels(kzjsonconfig_sae::ModelNameAndModelNumberMapper& mapper) {
    const ascapsu::CapabilityRegistry& registry = ascapsu::capabilityRegistry();
    for (const uint32_t productId : ascapsu::kModelProductIds) {
        const ascapsu::DeviceCaps& caps =
            ascapsu::capabilitiesForProductId(registry, productId)->getDeviceCaps();
        mapper.add(caps.productId, caps.modelName);
    }
}

}  // namespace kzswitch_sae
