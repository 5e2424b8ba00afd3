/*
 * Checks how HX6CommandAssembler turns relay command steps into 32-bit command words. The fixture
 * builds a RelayIndexMap from the names K0..K6 and the parallel kHardwareIds, and constructs the
 * assembler on that map, so a step's relay index is encoded through its hardware id. A table of
 * single steps pins the word for each operation and step type. Separate suites pin the limits of
 * the wait encoding and the errors raised past them. The model tests send relay actions through
 * the step sequencer chosen by a product's capabilities and then through the same assembler.
 */
#include "kzhx6/command/HX6CommandAssembler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "capabilities/CapabilityRegistry.h"
#include "kzhx6/command/CommandAssemblerErrors.h"
#include "sass/command/RelayAction.h"
#include "sass/command/RelayStepSequencer.h"
#include "support/RaisedError.h"

namespace kzhx6 {
namespace {

using sass::RelayAction;
using sass::RelayCommandStep;
using sass::RelayCommandSteps;

// Relay index i has the hardware id kHardwareIds[i].
const std::vector<uint16_t> kHardwareIds = {0, 1, 5, 1023, 6, 7, 2048 + 5};

// relays_ is declared before assembler_, so the map is built before the assembler is constructed
// with it.
class CommandWordTest : public testing::Test {
protected:
    static std::vector<std::string> names() {
        std::vector<std::string> result;
        for (size_t i = 0; i < kHardwareIds.size(); ++i) {
            result.push_back("K" + std::to_string(i));
        }
        return result;
    }

    sass::RelayIndexMap relays_{names(), kHardwareIds};
    HX6CommandAssembler assembler_{relays_};
};

// Indices into kHardwareIds, named after the id each holds; e.g. kId1023 is 3 because
// kHardwareIds[3] is 1023.
constexpr uint64_t kId0 = 0;  // relay indices by hardware id
constexpr uint64_t kId1 = 1;
constexpr uint64_t kId5 = 2;
constexpr uint64_t kId1023 = 3;
constexpr uint64_t kId6 = 4;
constexpr uint64_t kId7 = 5;
constexpr uint64_t kId2053 = 6;

// A named list of steps and the exact words assemble must return for them.
struct WordCase {
    const char* name;
    RelayCommandSteps steps;
    std::vector<uint32_t> words;
};

class CommandWordTableTest : public CommandWordTest,
                             public testing::WithParamInterface<WordCase> {};

TEST_P(CommandWordTableTest, StepsGiveWords) {
    EXPECT_EQ(assembler_.assemble(GetParam().steps), GetParam().words);
}

// Builds a relay-state step for one relay index and one operation.
RelayCommandStep relay(uint64_t index, int32_t operation) {
    return RelayCommandStep::relayStates(index, operation);
}

// Each case's name becomes the test name. A relay step gives a word starting 0x04, apply gives
// 0x08000000, boundary 0x0C000000, and a wait 0x1 followed by tenths of microseconds: 3000 us
// becomes 30000, or 0x7530.
INSTANTIATE_TEST_SUITE_P(
    Words, CommandWordTableTest,
    testing::Values(
        WordCase{"CloseId5ThenApply",
                 {relay(kId5, RelayCommandStep::kClose), RelayCommandStep::apply()},
                 {0x040001F7, 0x08000000}},
        WordCase{"OpenId0", {relay(kId0, RelayCommandStep::kOpen)}, {0x040000FC}},
        WordCase{"CloseId1023", {relay(kId1023, RelayCommandStep::kClose)}, {0x0400FF7F}},
        WordCase{
            "PulsedOpenStartId1", {relay(kId1, RelayCommandStep::kPulsedOpenStart)}, {0x040000FB}},
        WordCase{"PulsedCloseStartId6",
                 {relay(kId6, RelayCommandStep::kPulsedCloseStart)},
                 {0x040001DF}},
        WordCase{"PulseEndId7", {relay(kId7, RelayCommandStep::kPulseEnd)}, {0x0400013F}},
        WordCase{"UnknownOperationLeavesTheRelay", {relay(kId5, 9)}, {0x040001FF}},
        WordCase{"NegativeOperationLeavesTheRelay", {relay(kId5, -1)}, {0x040001FF}},
        // Bits of a hardware id above bit 9 are not carried.
        WordCase{"IdAbove1023WrapsIntoTheTenBits",
                 {relay(kId2053, RelayCommandStep::kClose)},
                 {0x040001F7}},
        WordCase{"Wait3000us", {RelayCommandStep::wait(3000)}, {0x10007530}},
        WordCase{"Boundary", {RelayCommandStep::boundary()}, {0x0C000000}},
        WordCase{"UnknownStepTypeAddsNoWord",
                 {RelayCommandStep{7, RelayCommandStep::kNoValue, {}}, RelayCommandStep::apply()},
                 {0x08000000}},
        WordCase{"Empty", {}, {}}),
    [](const testing::TestParamInfo<WordCase>& info) { return std::string(info.param.name); });

TEST_F(CommandWordTest, RelaysOfOneGroupShareAWord) {
    const RelayCommandStep step{
        RelayCommandStep::kRelayStates,
        RelayCommandStep::kNoValue,
        {{kId5, RelayCommandStep::kClose}, {kId6, RelayCommandStep::kOpen}}};
    // Group 1: id 5 (field 1) closes, id 6 (field 2) opens, ids 4 and 7 stay.
    EXPECT_EQ(assembler_.encodeRelayWord(step), 0x040001C7u);
}

struct WaitCase {
    uint32_t microseconds;
    bool accepted;
    uint32_t word;
};

class WaitWordTest : public testing::TestWithParam<WaitCase> {};

// Accepted waits must give the exact word; refused ones must raise the invalid-wait error with its
// component, translator and comment.
TEST_P(WaitWordTest, WaitsThatReachTheKindBitsAreRefused) {
    const WaitCase& c = GetParam();
    if (c.accepted) {
        EXPECT_EQ(HX6CommandAssembler::encodeWait(c.microseconds), c.word);
        return;
    }
    const kztest::RaisedError error =
        kztest::raisedBy([&] { HX6CommandAssembler::encodeWait(c.microseconds); });
    EXPECT_EQ(error.code, internalSoftwareErrorInvalidWaitCommand);
    EXPECT_EQ(error.errorConstant, "internalSoftwareErrorInvalidWaitCommand");
    EXPECT_EQ(error.component, "kzhx6");
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    EXPECT_EQ(error.orderedData,
              "[" +
                  kztest::commentEntry("Internal Error: Wait time exceeds the maximum delay time") +
                  "]");
}

// Waits are encoded in tenths: 5000 us becomes 50000, or 0xC350, under the wait bits 0x10000000.
INSTANTIATE_TEST_SUITE_P(
    Limits, WaitWordTest,
    testing::Values(WaitCase{0, true, 0x10000000}, WaitCase{5000, true, 0x1000C350},
                    // 0x03FFFFFC tenths: the largest wait below the kind bits.
                    WaitCase{6710886, true, 0x13FFFFFC},
                    // 0x04000006 tenths would set bit 26.
                    WaitCase{6710887, false, 0},
                    // The product wraps to 4 in 32 bits; it must not pass as a short wait.
                    WaitCase{429496730, false, 0}, WaitCase{0xFFFFFFFF, false, 0}));

// 10000000 us is past the limit, so the error escapes assemble even though an apply step came
// first.
TEST_F(CommandWordTest, AFailingWaitStopsTheAssembly) {
    const RelayCommandSteps steps{RelayCommandStep::apply(), RelayCommandStep::wait(10000000)};
    EXPECT_TRUE(kztest::raisedBy([&] { assembler_.assemble(steps); }).thrown);
}

// From relay actions to words through the sequencer of a model.
class ModelWordsTest : public CommandWordTest {
protected:
    // Looks up the capabilities for the product id, sequences the actions with them, and assembles
    // the resulting steps.
    std::vector<uint32_t> wordsOf(uint32_t productId, const sass::RelayActions& actions) {
        const ascapsu::CapabilitiesInterface* model =
            ascapsu::capabilitiesForProductId(ascapsu::capabilityRegistry(), productId);
        EXPECT_NE(model, nullptr);
        return assembler_.assemble(sass::makeRelayStepSequencer(*model).sequence(actions));
    }
};

// Under held drive each close gives its own relay word, and one apply word ends the list.
TEST_F(ModelWordsTest, HeldDriveClosesRelaysWithOneApply) {
    EXPECT_EQ(wordsOf(0x76EC, {RelayAction::close(kId5)}),
              (std::vector<uint32_t>{0x040001F7, 0x08000000}));
    EXPECT_EQ(wordsOf(0x76EC, {RelayAction::close(kId0), RelayAction::close(kId1),
                               RelayAction::close(kId5)}),
              (std::vector<uint32_t>{0x040000FD, 0x040000F7, 0x040001F7, 0x08000000}));
}

// A close becomes a start word, apply, a 5000 us wait, then a second relay word, apply and the
// same wait again.
TEST_F(ModelWordsTest, PulsedDrivePulsesForTheSettlingTime) {
    // 6630: pulsed drive, 5000 us.
    EXPECT_EQ(wordsOf(0x776A, {RelayAction::close(kId0)}),
              (std::vector<uint32_t>{0x040000FD, 0x08000000, 0x1000C350, 0x040000FC, 0x08000000,
                                     0x1000C350}));
}

// A boundary action gives only the boundary word, with no apply after it.
TEST_F(ModelWordsTest, ABoundaryAloneIsTheBoundaryWord) {
    EXPECT_EQ(wordsOf(0x76EC, {RelayAction::boundary()}), (std::vector<uint32_t>{0x0C000000}));
}

}  // namespace
}  // namespace kzhx6
