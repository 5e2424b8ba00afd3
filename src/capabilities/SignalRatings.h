#pragma once

#include "capabilities/SignalCaps.h"

namespace ascapsu {

// Every model rates its four power limits alike, its four current limits alike and its two
// voltage limits alike.
inline void setRatings(SignalCaps& caps, double bandwidth, double impedance, double power,
                       double current, double voltage) {
    caps.bandwidth = bandwidth;
    caps.characteristicImpedance = impedance;
    caps.maxCarryDcPower = power;
    caps.maxCarryAcPower = power;
    caps.maxSwitchingDcPower = power;
    caps.maxSwitchingAcPower = power;
    caps.maxSwitchingDcCurrent = current;
    caps.maxSwitchingAcCurrent = current;
    caps.maxCarryDcCurrent = current;
    caps.maxCarryAcCurrent = current;
    caps.maxDcVoltage = voltage;
    caps.maxAcVoltage = voltage;
}

}  // namespace ascapsu
