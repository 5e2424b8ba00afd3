#include "sass/command/RelayStepSequencer.h"

#include <cstddef>

namespace sass {

namespace {

// Writes a step list over the steps an earlier sequence left in it: a step written in place keeps
// the nodes of its relay map, so a list of the same shape as the last one allocates nothing.
class StepWriter {
public:
    explicit StepWriter(RelayCommandSteps& steps) : steps_(steps) {}

    void relayStates(uint64_t relay, int32_t operation) {
        if (used_ < steps_.size()) {
            RelayCommandStep& step = steps_[used_];
            step.type = RelayCommandStep::kRelayStates;
            step.value = RelayCommandStep::kNoValue;
            step.relayOperations = {{relay, operation}};
        } else {
            steps_.push_back(RelayCommandStep::relayStates(relay, operation));
        }
        ++used_;
    }
    void apply() { plain(RelayCommandStep::kApply, RelayCommandStep::kNoValue); }
    void boundary() { plain(RelayCommandStep::kBoundary, RelayCommandStep::kNoValue); }
    void wait(uint32_t microseconds) { plain(RelayCommandStep::kWait, microseconds); }

    // Ends a run of relay-states steps with the apply step that carries it out.
    void closeRun() {
        if (used_ > 0 && steps_[used_ - 1].type == RelayCommandStep::kRelayStates) {
            apply();
        }
    }
    // Drops the steps of the earlier list that this one did not overwrite.
    void finish() { steps_.resize(used_); }

private:
    void plain(int32_t type, uint32_t value) {
        if (used_ < steps_.size()) {
            RelayCommandStep& step = steps_[used_];
            step.type = type;
            step.value = value;
            step.relayOperations.clear();
        } else {
            steps_.push_back(RelayCommandStep{type, value, {}});
        }
        ++used_;
    }

    RelayCommandSteps& steps_;
    size_t used_ = 0;
};

}  // namespace

RelayCommandSteps RelayStepSequencer::sequence(const RelayActions& actions) const {
    RelayCommandSteps steps;
    sequence(actions, steps);
    return steps;
}

void RelayStepSequencer::sequence(const RelayActions& actions, RelayCommandSteps& steps) const {
    // The most an action makes: a pulse's six steps, or one step with the apply that ends a run.
    steps.reserve(actions.size() * (pulsedDrive_ ? 6 : 2) + 1);
    StepWriter out(steps);
    const auto pulse = [this, &out](uint64_t relay, int32_t start) {
        out.relayStates(relay, start);
        out.apply();
        out.wait(pulseTime_);
        out.relayStates(relay, RelayCommandStep::kPulseEnd);
        out.apply();
        out.wait(pulseTime_);
    };
    for (const RelayAction& action : actions) {
        switch (action.kind) {
            case RelayAction::kWait:
                out.closeRun();
                out.wait(action.value);
                break;
            case RelayAction::kBoundary:
                out.closeRun();
                out.boundary();
                break;
            case RelayAction::kOpen:
                if (pulsedDrive_) {
                    pulse(action.relay, RelayCommandStep::kPulsedOpenStart);
                } else {
                    out.relayStates(action.relay, RelayCommandStep::kOpen);
                }
                break;
            case RelayAction::kClose:
                if (pulsedDrive_) {
                    pulse(action.relay, RelayCommandStep::kPulsedCloseStart);
                } else {
                    out.relayStates(action.relay, RelayCommandStep::kClose);
                }
                break;
            default:
                break;
        }
    }
    out.closeRun();
    out.finish();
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
