#pragma once

#include <boost/noncopyable.hpp>

#include "kzjsonconfig_sae/deviceInterface/HardwareDeviceInterface.h"

namespace kzswitch_sae {

// The switch modules describe no hardware: every item, real or simulated, gets a device of an
// empty name without readings.
class HardwareDeviceFactory : public kzjsonconfig_sae::HardwareDeviceFactoryInterface,
                              private boost::noncopyable {
public:
    kzjsonconfig_sae::HardwareDeviceInterface* create(const char* itemName) override;
};

}  // namespace kzswitch_sae
