/*
 * Drives the channel state updater over a reset switch state of five channels and checks the three
 * things a connect or disconnect writes: the symmetric connection matrix, each channel's previous
 * hop and source channel, and the list of stored paths. Scenario wires an updater and a usage
 * accessor to the same reset state and marks the source channels first. It then turns each Step
 * into a ChannelAction and applies the steps in order. Parameterised cases compare the whole
 * result with an untouched reset state, undo cases check that disconnecting restores the buffer
 * bytes, and plain tests cover refused paths, a full path list, too-short paths and out-of-range
 * channels.
 */
#include "sass/switchstate/ChannelStateUpdater.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <tuple>
#include <vector>

#include "SwitchStateTestSupport.h"
#include "sass/switchstate/ChannelUsageAccessor.h"
#include "sass/switchstate/SwitchStateErrors.h"
#include "support/RaisedError.h"

namespace sass {
namespace {

// Stands for ChannelIndex::none() in the expectations.
constexpr int kNone = -1;

// Five channels; the pairs (0, 2) and the chain 0-1-2-3-4 are directly connectable.
std::unique_ptr<Topology> fiveChannels() {
    return sstest::makeTopology(5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {0, 2}});
}

// One action and the channels it applies to, in the given order.
struct Step {
    int32_t action;
    std::vector<int> path;
};

// Expected matrix value for one pair. From the cases, 3 marks a hop between path neighbours, 4
// marks the two ends of a longer path, and 5 marks ends that are also directly connectable.
struct Cell {
    int first, second;
    uint8_t value;
};

struct UpdateCase {
    const char* name;
    std::vector<int> sources;
    std::vector<Step> steps;
    // Cells that differ from the reset state (both orders are checked).
    std::vector<Cell> cells;
    // {previous hop, source channel} of channels 0 to 4.
    std::vector<std::pair<int, int>> channels;
    // Every stored path exactly as its connect gave it, in slot order.
    std::vector<std::vector<int>> storedPaths;
};

std::ostream& operator<<(std::ostream& out, const UpdateCase& c) {
    return out << c.name;
}

// The channel being driven by tests: its states, connection matrix and stored paths.
struct Scenario {
    // Members are built in declaration order, so reset must stay declared before updater and
    // usage, which take pointers into its state. The sources are marked before any step runs.
    explicit Scenario(const Topology& topology, std::vector<int> sources = {})
        : reset(topology),
          updater(&reset.state().channelStates, &reset.state().connectionStates,
                  &reset.state().storedPaths),
          usage(&reset.state().connectionStates, &reset.state().channelStates) {
        for (const int source : sources) {
            usage.setUsage(kSourceChannel, ChannelIndex(source));
        }
    }
    void run(const Step& step) {
        std::vector<ChannelIndex> channels;
        for (const int channel : step.path) {
            channels.emplace_back(channel);
        }
        updater.apply(ChannelAction(channels, true, step.action));
    }

    sstest::ResetSwitchState reset;
    ChannelStateUpdater updater;
    ChannelUsageAccessor usage;
};

int channelNumber(ChannelIndex channel) {
    // Maps none to kNone so that the expectations can be written as plain ints.
    return channel.isNone() ? kNone : channel.value();
}

class ChannelStateUpdateTest : public testing::TestWithParam<UpdateCase> {};

TEST_P(ChannelStateUpdateTest, KeepsMatrixChannelStatesAndStoredPathsConsistent) {
    const UpdateCase& c = GetParam();
    const auto topology = fiveChannels();
    Scenario scenario(*topology, c.sources);
    const sstest::ResetSwitchState untouched(*topology);
    for (const Step& step : c.steps) {
        scenario.run(step);
    }

    for (int first = 0; first < 5; ++first) {
        for (int second = 0; second < 5; ++second) {
            // A pair that is not listed keeps its reset value. A listed cell matches in either
            // order, and the last match wins.
            uint8_t expected = untouched.cell(first, second);
            for (const Cell& cell : c.cells) {
                if ((cell.first == first && cell.second == second) ||
                    (cell.first == second && cell.second == first)) {
                    expected = cell.value;
                }
            }
            EXPECT_EQ(scenario.reset.cell(first, second), expected) << first << "," << second;
        }
    }
    ASSERT_EQ(c.channels.size(), 5u);
    for (int channel = 0; channel < 5; ++channel) {
        const ChannelState& state = scenario.reset.state().channelStates.at(channel);
        EXPECT_EQ(channelNumber(state.previousHop()), c.channels[channel].first) << channel;
        EXPECT_EQ(channelNumber(state.sourceChannel()), c.channels[channel].second) << channel;
    }
    EXPECT_EQ(scenario.reset.storedPaths(), c.storedPaths);
}

// A channel with neither a previous hop nor a source.
const std::pair<int, int> kFree{kNone, kNone};

// Traced from the cases: connecting {1, 2, 3} gives inner channel 2 the previous hop 1, marks 1-2
// and 2-3 as hops and marks 1-3 as ends. The source reached last from the path's first end names
// the whole group, so with sources 1 and 3, connecting from 1 gives 3 and connecting from 3 gives
// 1. A disconnect may be given in reverse; it clears the inner channels and leaves ends with no
// source free. Removing a path moves later paths down a slot, and other actions change nothing.
INSTANTIATE_TEST_SUITE_P(
    Paths, ChannelStateUpdateTest,
    testing::Values(
        UpdateCase{"DirectPairSetsOnlyItsHopBit",
                   {},
                   {{ChannelAction::kConnect, {0, 1}}},
                   {{0, 1, 3}},
                   {kFree, kFree, kFree, kFree, kFree},
                   {{0, 1}}},
        UpdateCase{"PathSetsHopsEndsAndPreviousHop",
                   {},
                   {{ChannelAction::kConnect, {1, 2, 3}}},
                   {{1, 2, 3}, {2, 3, 3}, {1, 3, 4}},
                   {kFree, kFree, {1, kNone}, kFree, kFree},
                   {{1, 2, 3}}},
        UpdateCase{"EndsThatAreDirectlyConnectableKeepBitZero",
                   {},
                   {{ChannelAction::kConnect, {2, 1, 0}}},
                   {{0, 1, 3}, {1, 2, 3}, {0, 2, 5}},
                   {kFree, {2, kNone}, kFree, kFree, kFree},
                   {{2, 1, 0}}},
        UpdateCase{"FourChannelsMarkTwoInnerChannels",
                   {},
                   {{ChannelAction::kConnect, {0, 1, 2, 3}}},
                   {{0, 1, 3}, {1, 2, 3}, {2, 3, 3}, {0, 3, 4}},
                   {kFree, {0, kNone}, {1, kNone}, kFree, kFree},
                   {{0, 1, 2, 3}}},
        UpdateCase{"SourceAtTheFarEndNamesTheWholeGroup",
                   {3},
                   {{ChannelAction::kConnect, {1, 2, 3}}},
                   {{1, 2, 3}, {2, 3, 3}, {1, 3, 4}},
                   {kFree, {kNone, 3}, {1, 3}, {kNone, 3}, kFree},
                   {{1, 2, 3}}},
        UpdateCase{"DisconnectClearsInnerChannelsAndRecomputesEnds",
                   {3},
                   {{ChannelAction::kConnect, {1, 2, 3}}, {ChannelAction::kDisconnect, {1, 2, 3}}},
                   {},
                   {kFree, kFree, kFree, {kNone, 3}, kFree},
                   {}},
        UpdateCase{"DisconnectGivenInReverseFindsTheStoredPath",
                   {1},
                   {{ChannelAction::kConnect, {1, 2, 3}}, {ChannelAction::kDisconnect, {3, 2, 1}}},
                   {},
                   {kFree, {kNone, 1}, kFree, kFree, kFree},
                   {}},
        UpdateCase{"TwoSourcesNameTheOneDequeuedLastFromTheFirstEnd",
                   {1, 3},
                   {{ChannelAction::kConnect, {1, 2, 3}}},
                   {{1, 2, 3}, {2, 3, 3}, {1, 3, 4}},
                   {kFree, {kNone, 3}, {1, 3}, {kNone, 3}, kFree},
                   {{1, 2, 3}}},
        UpdateCase{"TwoSourcesFromTheOtherEnd",
                   {1, 3},
                   {{ChannelAction::kConnect, {3, 2, 1}}},
                   {{1, 2, 3}, {2, 3, 3}, {1, 3, 4}},
                   {kFree, {kNone, 1}, {3, 1}, {kNone, 1}, kFree},
                   {{3, 2, 1}}},
        UpdateCase{"PathsSharingAnEndFormOneGroup",
                   {0},
                   {{ChannelAction::kConnect, {0, 1}}, {ChannelAction::kConnect, {1, 2}}},
                   {{0, 1, 3}, {1, 2, 3}},
                   {{kNone, 0}, {kNone, 0}, {kNone, 0}, kFree, kFree},
                   {{0, 1}, {1, 2}}},
        UpdateCase{"DisconnectSplitsTheGroupAtBothEnds",
                   {0},
                   {{ChannelAction::kConnect, {0, 1}},
                    {ChannelAction::kConnect, {1, 2}},
                    {ChannelAction::kDisconnect, {1, 0}}},
                   {{1, 2, 3}},
                   {{kNone, 0}, kFree, kFree, kFree, kFree},
                   {{1, 2}}},
        UpdateCase{"LaterPathsMoveDownASlot",
                   {},
                   {{ChannelAction::kConnect, {0, 1}},
                    {ChannelAction::kConnect, {2, 3}},
                    {ChannelAction::kConnect, {4, 3}},
                    {ChannelAction::kDisconnect, {2, 3}}},
                   {{0, 1, 3}, {3, 4, 3}},
                   {kFree, kFree, kFree, kFree, kFree},
                   {{0, 1}, {4, 3}}},
        UpdateCase{"OtherActionsChangeNothing",
                   {2},
                   {{ChannelAction::kConnect, {1, 2}}, {2, {1, 2}}, {-1, {1, 2}}},
                   {{1, 2, 3}},
                   {kFree, {kNone, 2}, {kNone, 2}, kFree, kFree},
                   {{1, 2}}}),
    [](const testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.name); });

// The paths to connect, then the paths to disconnect, each list applied in order.
struct UndoCase {
    const char* name;
    std::vector<int> sources;
    std::vector<std::vector<int>> connects;
    std::vector<std::vector<int>> disconnects;
};

std::ostream& operator<<(std::ostream& out, const UndoCase& c) {
    return out << c.name;
}

class ChannelStateUndoTest : public testing::TestWithParam<UndoCase> {};

// Disconnecting what was connected gives back the buffer's bytes, all but the left-over path
// slots.
TEST_P(ChannelStateUndoTest, DisconnectRestoresTheBufferBytes) {
    const UndoCase& c = GetParam();
    const auto topology = fiveChannels();
    Scenario scenario(*topology, c.sources);
    // Compares only the bytes up to the path slots, because erased paths leave their old rows
    // behind in the slots.
    const std::vector<char> before = scenario.reset.bytesBeforePathSlots();
    for (const auto& channels : c.connects) {
        scenario.run({ChannelAction::kConnect, channels});
    }
    // The connects must change something, or the restore check below would pass trivially.
    EXPECT_NE(scenario.reset.bytesBeforePathSlots(), before);
    for (const auto& channels : c.disconnects) {
        scenario.run({ChannelAction::kDisconnect, channels});
    }
    EXPECT_EQ(scenario.reset.bytesBeforePathSlots(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ChannelStateUndoTest,
    testing::Values(UndoCase{"DirectPair", {}, {{0, 1}}, {{0, 1}}},
                    UndoCase{"PathWithSource", {3}, {{1, 2, 3}}, {{1, 2, 3}}},
                    UndoCase{"LongPathDisconnectedInReverse", {0}, {{0, 1, 2, 3}}, {{3, 2, 1, 0}}},
                    UndoCase{
                        "TwoPathsFirstOutFirst", {4}, {{0, 1}, {2, 3, 4}}, {{0, 1}, {2, 3, 4}}},
                    UndoCase{"TwoPathsLastOutFirst", {4}, {{0, 1}, {2, 3, 4}}, {{2, 3, 4}, {0, 1}}},
                    UndoCase{"SharedChannelWithSource", {0}, {{0, 1}, {1, 2}}, {{0, 1}, {1, 2}}},
                    UndoCase{"SharedChannelOtherOrder", {2}, {{0, 1}, {1, 2}}, {{2, 1}, {1, 0}}}),
    [](const testing::TestParamInfo<UndoCase>& info) { return std::string(info.param.name); });

TEST(ChannelStateUpdaterTest, RefusesAPathThatIsNotStored) {
    const auto topology = fiveChannels();
    Scenario scenario(*topology);
    scenario.run({ChannelAction::kConnect, {0, 1, 2}});
    const kztest::RaisedError error = kztest::raisedBy([&] {
        // {0, 1} is only part of the stored {0, 1, 2}. The refusal carries the comment of an erase
        // at an invalid position, and the stored path stays.
        scenario.run({ChannelAction::kDisconnect, {0, 1}});
    });
    EXPECT_EQ(error.code, errorBufferWrapperInvalidPosition);
    EXPECT_EQ(error.orderedData, "[" + kztest::commentEntry("Invalid iterator position.") + "]");
    EXPECT_EQ(scenario.reset.storedPaths(), (std::vector<std::vector<int>>{{0, 1, 2}}));
}

TEST(ChannelStateUpdaterTest, StoresAtMostOnePathPerConnectionListEntry) {
    // A topology that lists one connection leaves room for one stored path, so the second connect
    // is refused as full.
    const auto topology = sstest::makeTopology(3, {{0, 1}});
    Scenario scenario(*topology);
    scenario.run({ChannelAction::kConnect, {0, 1}});
    const kztest::RaisedError error = kztest::raisedBy([&] {
        scenario.run({ChannelAction::kConnect, {1, 2}});
    });
    EXPECT_EQ(error.code, errorBufferWrapperBufferIsFull);
    EXPECT_EQ(scenario.reset.storedPaths(), (std::vector<std::vector<int>>{{0, 1}}));
}

TEST(ChannelStateUpdaterTest, PathsOfFewerThanTwoChannelsJoinNothing) {
    const auto topology = fiveChannels();
    Scenario scenario(*topology, {1});
    // The whole buffer, path slots included, must stay unchanged.
    const std::vector<char> before = scenario.reset.bytes();
    // An empty connect, a single-channel connect and a single-channel disconnect.
    for (const Step& step : {Step{ChannelAction::kConnect, {}}, Step{ChannelAction::kConnect, {1}},
                             Step{ChannelAction::kDisconnect, {1}}}) {
        scenario.run(step);
    }
    EXPECT_EQ(scenario.reset.bytes(), before);
}

TEST(ChannelStateUpdaterTest, RefusesChannelsBeyondTheTopology) {
    const auto topology = fiveChannels();
    Scenario scenario(*topology);
    const kztest::RaisedError error = kztest::raisedBy([&] {
        // Channel 5 is one past the last of the five channels.
        scenario.run({ChannelAction::kConnect, {0, 5}});
    });
    EXPECT_EQ(error.code, errorBufferWrapperInvalidPosition);
}

}  // namespace
}  // namespace sass
