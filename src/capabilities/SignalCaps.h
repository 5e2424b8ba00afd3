#pragma once

namespace ascapsu {

// Signal ratings of one model; each value becomes one read-only switch attribute of a session.
class SignalCaps {
public:
    virtual ~SignalCaps() = default;

    double bandwidth = 0;                // Hz
    double characteristicImpedance = 0;  // ohm
    double maxCarryDcPower = 0;          // W
    double maxCarryAcPower = 0;          // W
    double maxSwitchingDcPower = 0;      // W
    double maxSwitchingAcPower = 0;      // W
    double maxSwitchingDcCurrent = 0;    // A
    double maxSwitchingAcCurrent = 0;    // A
    double maxCarryDcCurrent = 0;        // A
    double maxCarryAcCurrent = 0;        // A
    double maxDcVoltage = 0;             // V
    double maxAcVoltage = 0;             // V

protected:
    SignalCaps() = default;
    SignalCaps(const SignalCaps&) = default;
    SignalCaps& operator=(const SignalCaps&) = default;
};

}  // namespace ascapsu
