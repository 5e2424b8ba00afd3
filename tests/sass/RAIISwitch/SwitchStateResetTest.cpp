// Setting a module to a topology: the reset of the switch-state buffer and the core library's
// reset to a topology by name.
#include "sass/RAIISwitch/SwitchStateReset.h"

#include <gtest/gtest.h>

#include <boost/numeric/conversion/cast.hpp>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "kzhx6/session/ErrorCodes.h"
#include "kzhx6/session/ResetToTopology.h"
#include "sass/RAIISwitch/SwitchModules.h"
#include "sass/command/CommandErrors.h"
#include "sass/switchstate/SwitchStateErrors.h"
#include "sass/switchstate/SwitchStateLayout.h"
#include "sass/topology/TopologyCaches.h"
#include "support/RaisedError.h"

namespace sass {
namespace {

using kztest::raisedBy;
using nKZVOLDS100::tStatus;
using swtest::capabilitiesOf;
using swtest::kApplyWord;
using swtest::RecordingSimulatedModule;
using swtest::relayWord;

// The words that close the relays one after the other, as the model drives them.
std::vector<uint32_t> closingWords(const RelayIndexSet& relays, const RelayIndexMap& names,
                                   const RelayStepSequencer& sequencer) {
    // Builds the words a reset is expected to send for the given relays, taken in the set's order
    // and mapped to hardware ids. A pulsed drive gives six words per relay (set, apply, wait,
    // clear, apply, wait), so two relays give twelve words. Otherwise each relay gives one set
    // word and a single apply word ends the batch.
    std::vector<uint32_t> words;
    for (const uint64_t relay : relays) {
        const uint16_t id = names.hardwareIdOf(relay);
        if (sequencer.pulsedDrive()) {
            // The wait word ORs a fixed prefix with ten times the pulse time: a pulse time of 5
            // puts 50 in the low bits.
            const uint32_t wait = 0x10000000u | (sequencer.pulseTime() * 10);
            words.insert(words.end(),
                         {relayWord(id, 1), kApplyWord, wait, relayWord(id, 0), kApplyWord, wait});
        } else {
            words.push_back(relayWord(id, 1));
        }
    }
    // Pulsed relays were each applied inside their own six words, so only the plain drive needs a
    // closing apply. An empty set yields no words at all rather than a lone apply.
    if (!relays.empty() && !sequencer.pulsedDrive()) {
        words.push_back(kApplyWord);
    }
    return words;
}

// Runs once for each model and topology pair that swtest::allModelTopologies() lists.
class InstalledTopologyResetTest : public testing::TestWithParam<swtest::ModelTopology> {};

TEST_P(InstalledTopologyResetTest, ClosesTheInitialRelaysAndConnectsTheInitialPairs) {
    const ascapsu::CapabilitiesInterface& model = capabilitiesOf(GetParam().model);
    const Topology& topology = *topologyCache().get(GetParam().name);
    const RelayIndexMap& relays = *relayInformationCache().get(GetParam().name);
    // The recording module is built with the model's default settling time, narrowed to 32 bits.
    RecordingSimulatedModule module(
        static_cast<uint32_t>(model.getTimingCaps().defaultSettlingTime));

    kzhx6::resetToTopology(module, model, GetParam().name.c_str());

    // Exactly one reset lock and one release are expected, and that release must commit.
    EXPECT_EQ(module.resetLocks, 1);
    ASSERT_EQ(module.unlocks.size(), 1u);
    EXPECT_TRUE(module.unlocks[0].commit);
    const std::vector<uint32_t> words = module.unlocks[0].words;
    const std::vector<uint32_t> initialWords =
        closingWords(topology.initialCloseRelays, relays, makeRelayStepSequencer(model));
    // The initial closes must lead the words. Words after them, such as those connecting the
    // initial pairs, are checked below through the relays they leave closed. The size assertion
    // keeps the prefix comparison inside the vector.
    ASSERT_GE(words.size(), initialWords.size());
    EXPECT_EQ(std::vector<uint32_t>(words.begin(), words.begin() + initialWords.size()),
              initialWords);

    // Closed: the wiring and the relays of every initially connected pair.
    std::set<uint64_t> expectedClosed(topology.initialCloseRelays.begin(),
                                      topology.initialCloseRelays.end());
    // Each initially connected pair adds the relays listed for it in both the connection list and
    // the lazy-close connections. A pair missing from one map adds nothing from it.
    for (const auto& pair : topology.initiallyConnectedChannels) {
        for (const ConnectionMap* list :
             {&topology.connectionList, &topology.lazyCloseConnections}) {
            const auto relaysOfPair = list->find(pair.first);
            if (relaysOfPair != list->end()) {
                expectedClosed.insert(relaysOfPair->second.begin(), relaysOfPair->second.end());
            }
        }
    }
    // The session reads the state back from the recording module. Comparing as sets ignores order
    // and duplicate entries.
    swtest::Session session(module, model);
    const std::vector<uint64_t> closed = session.closedRelays();
    EXPECT_EQ(std::set<uint64_t>(closed.begin(), closed.end()), expectedClosed);
    // One stored path is expected per initially connected pair.
    EXPECT_EQ(session.raii.switchState().storedPaths.size(),
              topology.initiallyConnectedChannels.size());
    // The layout size must equal the size computed from the relay count, the channel count and the
    // connection count.
    EXPECT_EQ(session.raii.layout().size,
              computeSwitchStateSize(relays.size(), topology.channelNames.size(),
                                     topology.connectionList.size()));
}

// Test names may hold only letters, digits and underscores, so every other character of the
// topology name becomes an underscore: "6630/Quad 4x1 Mux" becomes "6630_Quad_4x1_Mux".
INSTANTIATE_TEST_SUITE_P(AllTopologies, InstalledTopologyResetTest,
                         testing::ValuesIn(swtest::allModelTopologies()),
                         [](const testing::TestParamInfo<swtest::ModelTopology>& info) {
                             std::string name;
                             for (const char c : info.param.name) {
                                 // The cast to unsigned char keeps std::isalnum defined for bytes
                                 // above 127.
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// The reset reaches the standin module through its proxy, and the module's control then reports
// how often each hardware relay was driven.
TEST(StandinResetTest, TheDriverReceivesTheWordsCommittedAndCountsTheCloses) {
    const char kName[] = "6610/1-Wire Dual 64x1 Mux";
    swtest::StandinModule module(6610);
    const RelayIndexMap& relays = *relayInformationCache().get(kName);
    const Topology& topology = *topologyCache().get(kName);

    kzhx6::resetToTopology(module.proxy(), capabilitiesOf(6610), kName);

    const std::vector<swtest::Unlock> unlocks = module.unlocks();
    ASSERT_EQ(unlocks.size(), 1u);
    EXPECT_TRUE(unlocks[0].commit);
    // The words must match exactly here, not only as a prefix as above, so for this topology the
    // reset sends nothing beyond its initial closes.
    EXPECT_EQ(unlocks[0].words, closingWords(topology.initialCloseRelays, relays,
                                             makeRelayStepSequencer(capabilitiesOf(6610))));
    // With an empty set the loop below would pass without checking anything.
    ASSERT_FALSE(topology.initialCloseRelays.empty());
    for (const uint64_t relay : topology.initialCloseRelays) {
        // Each initial relay is driven closed exactly once. The relay index is streamed into the
        // failure message.
        EXPECT_EQ(module.control().relayCount(relays.hardwareIdOf(relay)), 1u) << relay;
    }
    // The driver's switch-state size must equal the size computed from the topology's three
    // counts.
    EXPECT_EQ(module.control().switchStateSize(),
              computeSwitchStateSize(relays.size(), topology.channelNames.size(),
                                     topology.connectionList.size()));
}

// A reset away from a topology with a connection made in it: the driver opens every relay at
// the reset lock, so the reset sends only the closes of the new topology and nothing of the
// previous one stays closed.
struct TopologyChange {
    // The model number goes both to capabilitiesOf and to the standin module.
    uint32_t model;
    const char* from;
    const char* connection;  // connected in the first topology
    const char* to;
};

class StandinTopologyChangeTest : public testing::TestWithParam<TopologyChange> {};

TEST_P(StandinTopologyChangeTest, SendsOnlyTheNewClosesAndLeavesOnlyThemClosed) {
    const TopologyChange& change = GetParam();
    const ascapsu::CapabilitiesInterface& model = capabilitiesOf(change.model);
    const RelayIndexMap& relays = *relayInformationCache().get(change.to);
    const Topology& to = *topologyCache().get(change.to);
    swtest::StandinModule module(change.model);
    // The first reset and the connection set up the state that the second reset must clear. The
    // block ends the session before the second reset uses the module.
    kzhx6::resetToTopology(module.proxy(), model, change.from);
    {
        swtest::Session session(module.proxy(), model);
        session.channels.connect(change.connection);
    }
    // These are the hardware ids the second topology closes, kept in a sorted set for
    // std::includes and for the final comparison.
    std::set<uint32_t> expected;
    for (const uint64_t relay : to.initialCloseRelays) {
        expected.insert(relays.hardwareIdOf(relay));
    }
    const std::vector<uint32_t> before = module.control().closedRelays();
    // std::includes is true when every relay closed now is also among the new closes, and it
    // expects both ranges in ascending order. Each case must hold at least one relay outside the
    // new closes. Otherwise the final check could not show that the reset opened anything.
    ASSERT_FALSE(std::includes(expected.begin(), expected.end(), before.begin(), before.end()))
        << "the first topology must hold relays closed that the second one does not close";
    // Drops the releases of the first reset and of the connection, so the count below sees only
    // the second reset.
    module.forgetUnlocks();

    kzhx6::resetToTopology(module.proxy(), model, change.to);

    const std::vector<swtest::Unlock> unlocks = module.unlocks();
    ASSERT_EQ(unlocks.size(), 1u);
    EXPECT_TRUE(unlocks[0].commit);
    EXPECT_EQ(unlocks[0].words,
              closingWords(to.initialCloseRelays, relays, makeRelayStepSequencer(model)));
    // A single reset opening is expected. Afterwards the closed relays must be exactly the new
    // topology's closes, in ascending order.
    EXPECT_EQ(module.control().resetOpenings().size(), 1u);
    EXPECT_EQ(module.control().closedRelays(),
              std::vector<uint32_t>(expected.begin(), expected.end()));
}

// In the second entry the topology is reset to itself, so the precondition above holds only
// through the relays that the ch1->com0 connection closed.
const TopologyChange kTopologyChanges[] = {
    // Two banks of 64 to four of 32: the joins KJ3 and KJ11 and the connection's relays open.
    {6610, "6610/1-Wire Dual 64x1 Mux", "ch0->com0", "6610/1-Wire Quad 32x1 Mux"},
    // Latching relays, set by the connection, reset although the new topology sends nothing.
    {6630, "6630/Quad 4x1 Mux", "ch1->com0", "6630/Quad 4x1 Mux"},
};

INSTANTIATE_TEST_SUITE_P(Changes, StandinTopologyChangeTest, testing::ValuesIn(kTopologyChanges));

// One reset-by-name case: the requested name (possibly null), the expected error code, and the
// name the layout should hold when the reset is accepted.
struct NamedReset {
    const char* requested;
    int32_t code;  // 0: accepted
    const char* stored;
};

class ResetToTopologyNameTest : public testing::TestWithParam<NamedReset> {};

TEST_P(ResetToTopologyNameTest, MatchesTheModelsNamesWithoutCase) {
    RecordingSimulatedModule module;
    // A refused name leaves the reset lock untaken, so the name is checked before the module is
    // locked.
    if (GetParam().code != 0) {
        const auto error = raisedBy(
            [&] { kzhx6::resetToTopology(module, capabilitiesOf(6630), GetParam().requested); });
        EXPECT_EQ(error.code, GetParam().code);
        EXPECT_EQ(module.resetLocks, 0);
        return;
    }
    kzhx6::resetToTopology(module, capabilitiesOf(6630), GetParam().requested);
    // A fresh RAIISwitch reads the stored layout back. The topology name is stored in the model's
    // own spelling, not in the requested case.
    RAIISwitch raii(&module, capabilitiesOf(6630));
    EXPECT_EQ(raii.layout().topologyName, GetParam().stored);
}

// The cases are the exact spelling, a different case, another model's topology, a truncated name,
// and null.
const NamedReset kNamedResets[] = {
    {"6630/Quad 4x1 Mux", 0, "6630/Quad 4x1 Mux"},
    {"6630/QUAD 4X1 mux", 0, "6630/Quad 4x1 Mux"},
    {"6631/Dual 8x1 Mux", kzhx6::KZHX6_ERR_INVALID_TOPOLOGY, nullptr},
    {"6630/Quad 4x1", kzhx6::KZHX6_ERR_INVALID_TOPOLOGY, nullptr},
    {nullptr, kzhx6::KZHX6_ERR_NULL_POINTER, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Names, ResetToTopologyNameTest, testing::ValuesIn(kNamedResets));

// The error's ordered data carries the requested name as a usage value and also lists the model's
// topology names.
TEST(ResetToTopologyNameTest, AnUnknownNameListsTheModelsTopologies) {
    RecordingSimulatedModule module;
    const auto error =
        raisedBy([&] { kzhx6::resetToTopology(module, capabilitiesOf(6630), "16x1 Mux"); });
    EXPECT_EQ(error.code, kzhx6::KZHX6_ERR_INVALID_TOPOLOGY);
    EXPECT_NE(error.orderedData.find("\"kUsageTypeRequestedValue\",\"value\":\"16x1 Mux\""),
              std::string::npos);
    EXPECT_NE(error.orderedData.find("6630/Quad 4x1 Mux"), std::string::npos);
}

// Four relays k0..k3 (hardware ids 0..3) and three channels; k0 and k2 are wiring, ch0-ch1 is
// initially connected through k1.
class BuiltTopologyResetTest : public testing::Test {
protected:
    // Four relay names map to hardware ids 0 to 3, and the topology has three channels. The
    // assembler encodes words for those relays.
    BuiltTopologyResetTest()
        : relays_({"k0", "k1", "k2", "k3"}, {0, 1, 2, 3}),
          topology_({"ch0", "ch1", "ch2"}),
          assembler_(relays_) {
        // The ch1-ch2 connection through k3 is never made, so k3 stays open after the reset. The
        // initially connected pair is a map key with an empty value.
        topology_.initialCloseRelays = {0, 2};
        topology_.connectionList[{ChannelIndex(0), ChannelIndex(1)}] = {1};
        topology_.connectionList[{ChannelIndex(1), ChannelIndex(2)}] = {3};
        topology_.initiallyConnectedChannels[{ChannelIndex(0), ChannelIndex(1)}] = {};
    }

    // The defaults are four relays and a drive limit of 90. Tests override one of them to provoke
    // a failure.
    void reset(const std::string& name, size_t relayCount = 4, uint64_t driveLimit = 90) {
        resetSwitchStateBuffer(&module_, topology_, name, &sequencer_, &nullCommandCombiner(),
                               &assembler_, relayCount, driveLimit);
    }

    RelayIndexMap relays_;
    Topology topology_;
    // The sequencer is not pulsed, so each close is one word and each batch ends in one apply
    // word.
    RelayStepSequencer sequencer_{false, 0};
    kzhx6::HX6CommandAssembler assembler_;
    RecordingSimulatedModule module_;
};

// Two batches are expected: the wiring relays k0 and k2 with their apply, then k1 of the initial
// pair ch0-ch1 with its own apply.
TEST_F(BuiltTopologyResetTest, SendsTheInitialClosesThenTheInitialConnectionCommitted) {
    reset("test/Topology");

    ASSERT_EQ(module_.unlocks.size(), 1u);
    EXPECT_TRUE(module_.unlocks[0].commit);
    EXPECT_EQ(module_.unlocks[0].words,
              (std::vector<uint32_t>{relayWord(0, 1), relayWord(2, 1), kApplyWord, relayWord(1, 1),
                                     kApplyWord}));
    std::vector<uint8_t> bytes = module_.committedBytes();
    ASSERT_EQ(bytes.size(), computeSwitchStateSize(4, 3, 2));
    // The committed bytes are parsed with the fixture's four relays, three channels and two
    // connections.
    SwitchState state(reinterpret_cast<char*>(bytes.data()), bytes.size(), 4, 3, 2);
    EXPECT_STREQ(state.name.c_str(), "test/Topology");
    std::vector<uint8_t> relayStates;
    for (const RelayState relay : state.relayStates) {
        relayStates.push_back(relay.value());
    }
    // k0 and k2 from the wiring and k1 from the pair read 1, and k3 reads 0.
    EXPECT_EQ(relayStates, (std::vector<uint8_t>{1, 1, 1, 0}));
    ASSERT_EQ(state.storedPaths.size(), 1u);
    ASSERT_EQ(state.storedPaths.at(0).size(), 2u);
    EXPECT_EQ(ChannelIndex(state.storedPaths.at(0).at(0)), ChannelIndex(0));
    EXPECT_EQ(ChannelIndex(state.storedPaths.at(0).at(1)), ChannelIndex(1));
}

TEST_F(BuiltTopologyResetTest, AResetReplacesAnEarlierState) {
    reset("test/Topology");
    // The second reset rewrites the name and rebuilds the stored paths, which stay at one instead
    // of growing to two.
    reset("test/Other");
    EXPECT_TRUE(module_.unlocks.back().commit);
    std::vector<uint8_t> bytes = module_.committedBytes();
    SwitchState state(reinterpret_cast<char*>(bytes.data()), bytes.size(), 4, 3, 2);
    EXPECT_STREQ(state.name.c_str(), "test/Other");
    EXPECT_EQ(state.storedPaths.size(), 1u);
}

TEST_F(BuiltTopologyResetTest, ANameOf32CharactersFailsAfterTheSizeWasSet) {
    // A 32-character name is refused only after the size request. The buffer therefore keeps the
    // new size, while the release is left uncommitted.
    const auto error = raisedBy([&] { reset(std::string(32, 'n')); });

    EXPECT_EQ(error.code, errorStringArrayWrapperInvalidInput);
    EXPECT_EQ(module_.sizeRequests, 1);
    ASSERT_EQ(module_.unlocks.size(), 1u);
    EXPECT_FALSE(module_.unlocks[0].commit);
    tStatus status;
    EXPECT_EQ(module_.getSwitchStateBufferSize(status), computeSwitchStateSize(4, 3, 2));
}

TEST_F(BuiltTopologyResetTest, ASizeBeyond32BitsIsRefusedBeforeTheSizeRequest) {
    // A relay count of 2^33 does not fit in 32 bits, so boost's checked conversion throws
    // positive_overflow. No size request is made, yet the lock taken earlier is still released,
    // uncommitted.
    EXPECT_THROW(reset("test/Topology", size_t{1} << 33), boost::numeric::positive_overflow);
    EXPECT_EQ(module_.sizeRequests, 0);
    ASSERT_EQ(module_.unlocks.size(), 1u);
    EXPECT_FALSE(module_.unlocks[0].commit);
}

TEST_F(BuiltTopologyResetTest, TheDriveLimitLeavesTheResetUncommitted) {
    // A drive limit of 1 instead of 90 is exceeded by this reset. The reset refuses and leaves its
    // only release uncommitted.
    const auto error = raisedBy([&] { reset("test/Topology", 4, 1); });

    EXPECT_EQ(error.code, seas_constants::ERR_CANNOT_EXCEED_RELAY_DRIVE_LIMIT);
    ASSERT_EQ(module_.unlocks.size(), 1u);
    EXPECT_FALSE(module_.unlocks[0].commit);
}

}  // namespace
}  // namespace sass
