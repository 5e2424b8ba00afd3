#include "sass/command/RelayStepSequencer.h"

namespace sass {

namespace {

// Ends a run of relay-states steps with the apply step that carries it out.
void closeRun(RelayCommandSteps& steps) {
    if (!steps.empty() && steps.back().type == RelayCommandStep::kRelayStates) {
        steps.push_back(RelayCommandStep::apply());
    }
}

}  // namespace

RelayCommandSteps RelayStepSequencer::sequence(const RelayActions& actions) const {
    RelayCommandSteps steps;
    sequence(actions, steps);
    return steps;
}

void RelayStepSequencer::sequence(const RelayActions& actions, RelayCommandSteps& steps) const {
    steps.clear();
    // The most an action makes: a pulse's six steps, or one step with the apply that ends a run.
    steps.reserve(actions.size() * (pulsedDrive_ ? 6 : 2) + 1);
    const auto pulse = [this, &steps](uint64_t relay, int32_t start) {
        steps.push_back(RelayCommandStep::relayStates(relay, start));
        steps.push_back(RelayCommandStep::apply());
        steps.push_back(RelayCommandStep::wait(pulseTime_));
        steps.push_back(RelayCommandStep::relayStates(relay, RelayCommandStep::kPulseEnd));
        steps.push_back(RelayCommandStep::apply());
        steps.push_back(RelayCommandStep::wait(pulseTime_));
    };
    for (const RelayAction& action : actions) {
        switch (action.kind) {
            case RelayAction::kWait:
                closeRun(steps);
                steps.push_back(RelayCommandStep::wait(action.value));
                break;
            case RelayAction::kBoundary:
                closeRun(steps);
                steps.push_back(RelayCommandStep::boundary());
                break;
            case RelayAction::kOpen:
                if (pulsedDrive_) {
                    pulse(action.relay, RelayCommandStep::kPulsedOpenStart);
                } else {
                    steps.push_back(
                        RelayCommandStep::relayStates(action.relay, RelayCommandStep::kOpen));
                }
                break;
            case RelayAction::kClose:
                if (pulsedDrive_) {
                    pulse(action.relay, RelayCommandStep::kPulsedCloseStart);
                } else {
                    steps.push_back(
                        RelayCommandStep::relayStates(action.relay, RelayCommandStep::kClose));
                }
                break;
            default:
                break;
        }
    }
    closeRun(steps);
}

RelayStepSequencer makeRelayStepSequencer(const ascapsu::CapabilitiesInterface& capabilities) {
    return RelayStepSequencer(
        capabilities.getDeviceCaps().pulsedDrive,
        static_cast<uint32_t>(capabilities.getTimingCaps().defaultSettlingTime));
}

uint64_t relayDriveLimitOf(const ascapsu::CapabilitiesInterface& capabilities) {
    return static_cast<uint32_t>(capabilities.getDeviceCaps().driveLimit);
}

}  // namespace sass
