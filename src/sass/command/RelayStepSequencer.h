#pragma once

#include <cstdint>

#include "capabilities/CapabilitiesInterface.h"
#include "sass/command/RelayAction.h"
#include "sass/command/RelayCommandStep.h"

namespace sass {

// Turns relay actions into command steps. Each relay action becomes one relay-states step; a run
// of them is carried out by the apply step that follows it. Relays driven by pulses are pulsed
// one after the other: start, apply, wait, end of pulse, apply, wait.
class RelayStepSequencer {
public:
    RelayStepSequencer(bool pulsedDrive, uint32_t pulseTime)
        : pulsedDrive_(pulsedDrive), pulseTime_(pulseTime) {}

    RelayCommandSteps sequence(const RelayActions& actions) const;
    // The same into steps, written over the steps it holds, so that a caller that keeps the list
    // allocates nothing for a list of the shape it had before.
    void sequence(const RelayActions& actions, RelayCommandSteps& steps) const;

    bool pulsedDrive() const { return pulsedDrive_; }
    uint32_t pulseTime() const { return pulseTime_; }  // microseconds

private:
    bool pulsedDrive_;
    uint32_t pulseTime_;
};

// The sequencer of a model: pulsed drive from its device capabilities, the pulse time from its
// default settling time.
RelayStepSequencer makeRelayStepSequencer(const ascapsu::CapabilitiesInterface& capabilities);

// The model's simultaneous relay drive limit, read as an unsigned 32-bit value.
uint64_t relayDriveLimitOf(const ascapsu::CapabilitiesInterface& capabilities);

}  // namespace sass
