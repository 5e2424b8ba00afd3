/*
 * Checks that RelayStepSequencer turns relay actions into command steps. Held relays share one
 * apply for each run of relay-state steps. Each pulsed relay gets its own start, apply and wait,
 * followed by an end, apply and wait. A wait or a boundary ends the current run, and an action of
 * unknown kind gives no step.
 */
#include "sass/command/RelayStepSequencer.h"

#include <gtest/gtest.h>

#include <string>

namespace sass {
namespace {

using Step = RelayCommandStep;

Step states(uint64_t relay, int32_t operation) {
    return Step::relayStates(relay, operation);
}

struct SequenceCase {
    const char* name;
    // True selects pulsed sequencing.
    bool pulsed;
    RelayActions actions;
    RelayCommandSteps steps;
};

class RelayStepSequencerTest : public testing::TestWithParam<SequenceCase> {};

TEST_P(RelayStepSequencerTest, ActionsGiveSteps) {
    const SequenceCase& c = GetParam();
    // The 3000 here is the wait that follows each pulsed apply.
    const RelayStepSequencer sequencer(c.pulsed, 3000);
    EXPECT_EQ(sequencer.sequence(c.actions), c.steps);
}

// In AWaitClosesTheRunBeforeIt, the close of 1 gets its apply before wait(250), and the open of 2
// starts a new run with its own apply. A boundary with no relay step pending adds no apply. Kinds
// 9 and -1 are unknown and are dropped without a step.
INSTANTIATE_TEST_SUITE_P(
    Sequences, RelayStepSequencerTest,
    testing::Values(
        SequenceCase{"NothingGivesNothing", false, {}, {}},
        SequenceCase{"HeldClosesShareOneApply",
                     false,
                     {RelayAction::close(1), RelayAction::close(2), RelayAction::close(3)},
                     {states(1, Step::kClose), states(2, Step::kClose), states(3, Step::kClose),
                      Step::apply()}},
        SequenceCase{"HeldOpenAndClose",
                     false,
                     {RelayAction::open(4), RelayAction::close(1)},
                     {states(4, Step::kOpen), states(1, Step::kClose), Step::apply()}},
        SequenceCase{"PulsedCloseIsOnePulseWithoutAFurtherApply",
                     true,
                     {RelayAction::close(7)},
                     {states(7, Step::kPulsedCloseStart), Step::apply(), Step::wait(3000),
                      states(7, Step::kPulseEnd), Step::apply(), Step::wait(3000)}},
        SequenceCase{"PulsedRelaysArePulsedOneAfterTheOther",
                     true,
                     {RelayAction::open(1), RelayAction::close(2)},
                     {states(1, Step::kPulsedOpenStart), Step::apply(), Step::wait(3000),
                      states(1, Step::kPulseEnd), Step::apply(), Step::wait(3000),
                      states(2, Step::kPulsedCloseStart), Step::apply(), Step::wait(3000),
                      states(2, Step::kPulseEnd), Step::apply(), Step::wait(3000)}},
        SequenceCase{"AWaitClosesTheRunBeforeIt",
                     false,
                     {RelayAction::close(1), RelayAction::wait(250), RelayAction::open(2)},
                     {states(1, Step::kClose), Step::apply(), Step::wait(250),
                      states(2, Step::kOpen), Step::apply()}},
        SequenceCase{"ABoundaryClosesTheRunBeforeIt",
                     false,
                     {RelayAction::close(1), RelayAction::boundary(), RelayAction::boundary()},
                     {states(1, Step::kClose), Step::apply(), Step::boundary(), Step::boundary()}},
        SequenceCase{
            "ABoundaryAloneNeedsNoApply", false, {RelayAction::boundary()}, {Step::boundary()}},
        SequenceCase{"UnknownKindsGiveNothing",
                     false,
                     {RelayAction{9, RelayAction::kNoValue, 1}, RelayAction{-1, 0, 2}},
                     {}}),
    [](const testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sass
