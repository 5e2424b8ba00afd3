/*
 * Hands out a new simulated hardware device with an empty name, ignoring the item name it is
 * given.
 */
#include "kzswitch_sae/HardwareDeviceFactory.h"

#include "kzjsonconfig_sae/deviceInterface/SimulatedHardwareDevice.h"

namespace kzswitch_sae {

kzjsonconfig_sae::HardwareDeviceInterface* HardwareDeviceFactory::create(const char*) {
    return new kzjsonconfig_sae::SimulatedHardwareDevice("");
}

}  // namespace kzswitch_sae
