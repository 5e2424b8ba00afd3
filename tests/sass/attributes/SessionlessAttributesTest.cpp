/*
 * Checks the sessionless container, which answers string attributes by id and a channel argument
 * using the switch state, topology, relay map, topology-name set and installed-topology cache it
 * is given. Each test reads through getAttributeString and compares the exact text or the raised
 * code. The fake module shows whether a read took the switch-state lock and how it was released.
 * Arguments are validated before any lock is taken.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "atat/CaseInsensitiveComparison.h"
#include "atat/StringRange.h"
#include "sass/apis/InstalledTopologies.h"
#include "sass/attributes/FakeSwitchModule.h"
#include "sass/attributes/SessionlessAttributesContainer.h"
#include "sass/structures/RelayIndexMap.h"
#include "sass/switchstate/SwitchStateTestSupport.h"
#include "support/RaisedError.h"

namespace {

using attrtest::FakeSwitchModule;
using kztest::raisedBy;
using sstest::ch;

// Error codes the container raises; the last is also given to the topology-name set.
constexpr int32_t kInvalidAttribute = static_cast<int32_t>(0xBFFA000Cu);
constexpr int32_t kInvalidValue = static_cast<int32_t>(0xBFFA0010u);
constexpr int32_t kNullPointer = static_cast<int32_t>(0xBFFA0058u);
constexpr int32_t kInvalidTopology = static_cast<int32_t>(0xBFFA400Du);

// The topology name the switch state is reset with; reads of 1151011 and 1151012 report whether
// their channel argument names it.
constexpr char kModuleTopology[] = "6630/Quad 4x1 Mux";

// Four channels ch0..ch3 and relays K1..K3 (hardware ids 10..12). Pairs: (0,1) through K1;
// (0,2) relay-less; (1,2) relay-less, K2 must be open; (2,3) relay-less, K3 must be closed.
std::unique_ptr<sass::Topology> makeLabTopology() {
    auto topology = sstest::makeTopology(4, {{0, 2}, {1, 2}, {2, 3}});
    topology->connectionList[{ch(0), ch(1)}] = {0};
    topology->lazyOpenConnections[{ch(1), ch(2)}] = {1};
    topology->lazyCloseConnections[{ch(2), ch(3)}] = {2};
    return topology;
}

class SessionlessAttributes : public testing::Test {
protected:
    // Both names are accepted topology names, and the first one also matches the module's. Relay
    // counts are keyed by hardware id; 4000000000 for K3 is above the int32 range and must come
    // back unsigned in the relay-count text.
    SessionlessAttributes() {
        const std::vector<std::string> names = {"6630/Quad 4x1 Mux", "6630/Dual 8x1 Mux"};
        topologyNames_.initValueSet(true, names.begin(), names.end());
        module_.relayCounts = {{10, 5}, {11, 0}, {12, 4000000000u}};
    }

    std::string read(uint32_t id, const char* channel) {
        return container_.getAttributeString(id, channel);
    }
    sass::SwitchState& state() { return switchState_.state(); }
    void storePath(const std::vector<sass::ChannelIndex>& path) {
        // A row of the column capacity (the channel count), filled before it is copied in.
        const size_t capacity = topology_->channelNames.size();
        // The row is the count field plus one 16-bit slot per channel, zeroed so it starts empty;
        // for four channels that is kCountSize + 8 bytes.
        std::vector<unsigned char> bytes(sass::kCountSize + capacity * sizeof(uint16_t), 0);
        sass::StoredPath row(bytes.data(), capacity);
        for (const sass::ChannelIndex channel : path) {
            row.pushBack(channel);
        }
        state().storedPaths.pushBack(row);
    }
    void setRelay(size_t relay, bool closed) {
        // A relay state of 1 reads as closed and 0 as open.
        state().relayStates.at(relay) = sass::RelayState(closed ? 1 : 0);
    }

    // Members are built in declaration order, and the container takes pointers to every member
    // above it, so it must stay last.
    std::unique_ptr<sass::Topology> topology_ = makeLabTopology();
    sstest::ResetSwitchState switchState_{*topology_, 3, kModuleTopology};
    sass::RelayIndexMap relays_{{"K1", "K2", "K3"}, {10, 11, 12}};
    atat::StringRange<atat::CaseInsensitiveComparison> topologyNames_{kInvalidTopology};
    pftest::InstalledTopologies installed_{KZ_TOPOLOGY_DATA};
    FakeSwitchModule module_;
    sass::SessionlessAttributesContainer container_{
        &module_, &state(), topology_.get(), &relays_, &topologyNames_, &installed_.topologyCache};
};

class UnservedIds : public SessionlessAttributes, public testing::WithParamInterface<uint32_t> {};

// The error reports the id as a signed 32-bit value, so 0xFFFFFFFF appears as -1.
TEST_P(UnservedIds, FailWithInvalidAttributeNamingTheId) {
    const auto error = raisedBy([&] { read(GetParam(), ""); });
    EXPECT_EQ(error.code, kInvalidAttribute);
    EXPECT_EQ(error.errorConstant, "seas_constants::ERR_INVALID_ATTRIBUTE");
    EXPECT_EQ(error.orderedData, R"([{"type":"usage","usage":"kUsageTypeInvalidValue","value":)" +
                                     std::to_string(static_cast<int32_t>(GetParam())) +
                                     R"(,"value_type":"int32_t"}])");
}

// Ids near the served ones, plus both ends of the uint32 range; each must be refused.
INSTANTIATE_TEST_SUITE_P(Ids, UnservedIds,
                         testing::Values(1151000u, 1151002u, 1151003u, 1151006u, 1151009u, 1151013u,
                                         0u, 0xFFFFFFFFu));

struct ChannelRuleCase {
    uint32_t id;
    const char* channel;
    int32_t code;
};

class ChannelArguments : public SessionlessAttributes,
                         public testing::WithParamInterface<ChannelRuleCase> {};

// A bad argument fails before the container locks the module, so locks stays 0.
TEST_P(ChannelArguments, AreCheckedBeforeAnythingIsRead) {
    const ChannelRuleCase& c = GetParam();
    EXPECT_EQ(raisedBy([&] { read(c.id, c.channel); }).code, c.code);
    EXPECT_EQ(module_.locks, 0u);
}

// Relay positions, topology name, channel indices and relay counts refuse x, a single space, ch0
// and K1, while the text table reads them with null or empty arguments. The mux list and both
// connection reads refuse null, and the mux list also refuses a name the topology-name set does
// not know.
INSTANTIATE_TEST_SUITE_P(Cases, ChannelArguments,
                         testing::Values(ChannelRuleCase{1151004, "x", kInvalidValue},
                                         ChannelRuleCase{1151005, " ", kInvalidValue},
                                         ChannelRuleCase{1151007, "ch0", kInvalidValue},
                                         ChannelRuleCase{1151008, "K1", kInvalidValue},
                                         ChannelRuleCase{1151010, nullptr, kNullPointer},
                                         ChannelRuleCase{1151011, nullptr, kNullPointer},
                                         ChannelRuleCase{1151012, nullptr, kNullPointer},
                                         ChannelRuleCase{1151010, "6630/No Such Mux",
                                                         kInvalidTopology}));

struct TextCase {
    const char* name;
    uint32_t id;
    const char* channel;
    const char* text;
    bool locked;  // read under one switch-state lock, released without commit
};

class Texts : public SessionlessAttributes, public testing::WithParamInterface<TextCase> {};

// Every case reads the same state: K1 and K3 closed, K2 open, and the stored paths [3,2,0] and
// [1].
TEST_P(Texts, AreTheDocumentedDocuments) {
    const TextCase& c = GetParam();
    setRelay(0, true);
    setRelay(2, true);
    storePath({ch(3), ch(2), ch(0)});
    storePath({ch(1)});
    EXPECT_EQ(read(c.id, c.channel), c.text);
    if (c.locked) {
        ASSERT_EQ(module_.unlocks.size(), 1u);
        EXPECT_FALSE(module_.unlocks[0].commit);
    } else {
        EXPECT_EQ(module_.locks, 0u);
    }
}

// Lazy connections list (0,2), which needs no relay, (1,2) because K2 is open and (2,3) because K3
// is closed; (0,1), which goes through K1, is not listed. The connection reads report whether the
// argument names the module's topology, compared without regard to case, and list the stored paths
// either way.
INSTANTIATE_TEST_SUITE_P(
    Cases, Texts,
    testing::Values(
        TextCase{"InitiallyConnected", 1151001, "anything", "", false},
        TextCase{"RelayPositions", 1151004, nullptr,
                 R"({"K1":{"position":"closed"},"K2":{"position":"open"},)"
                 R"("K3":{"position":"closed"}})",
                 true},
        TextCase{"TopologyName", 1151005, "", "6630/Quad 4x1 Mux", true},
        TextCase{"ChannelIndices", 1151007, "",
                 R"({"ch0":{"id":0},"ch1":{"id":1},"ch2":{"id":2},"ch3":{"id":3}})", false},
        TextCase{"RelayCounts", 1151008, nullptr, R"({"K1":5,"K2":0,"K3":4000000000})", false},
        TextCase{"MuxList", 1151010, "6630/QUAD 4X1 MUX",
                 R"([["com0","ch0","ch1","ch2","ch3"],["com1","ch4","ch5","ch6","ch7"],)"
                 R"(["com2","ch8","ch9","ch10","ch11"],["com3","ch12","ch13","ch14","ch15"]])",
                 false},
        TextCase{"CurrentConnections", 1151011, "6630/quad 4x1 MUX",
                 R"({"CurrentConnections":{"TopologyMatchesCurrentTopology":true,)"
                 R"("Connections":[[3,2,0],[1]]}})",
                 true},
        TextCase{"CurrentConnectionsOtherTopology", 1151011, "6630/Dual 8x1 Mux",
                 R"({"CurrentConnections":{"TopologyMatchesCurrentTopology":false,)"
                 R"("Connections":[[3,2,0],[1]]}})",
                 true},
        TextCase{"CurrentLazyConnections", 1151012, kModuleTopology,
                 R"({"CurrentLazyConnections":{"TopologyMatchesCurrentTopology":true,)"
                 R"("Connections":[[0,2],[1,2],[2,3]]}})",
                 true}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

TEST_F(SessionlessAttributes, ConnectionsAreEmptyArraysWhenNothingQualifies) {
    // K2 closed breaks (1,2), K3 open breaks (2,3); (0,2) has no lazy relays and stays.
    setRelay(1, true);
    EXPECT_EQ(read(1151012, "x"),
              R"({"CurrentLazyConnections":{"TopologyMatchesCurrentTopology":false,)"
              R"("Connections":[[0,2]]}})");
    // With no stored paths, the connections come back as an empty array rather than an omitted
    // field.
    EXPECT_EQ(read(1151011, kModuleTopology),
              R"({"CurrentConnections":{"TopologyMatchesCurrentTopology":true,)"
              R"("Connections":[]}})");

    // Leaving only the pair (0,1), which has its own relay, means no relay-less pair remains, so
    // the lazy list is empty too.
    topology_->connectionList.clear();
    topology_->connectionList[{ch(0), ch(1)}] = {0};
    EXPECT_EQ(read(1151012, kModuleTopology),
              R"({"CurrentLazyConnections":{"TopologyMatchesCurrentTopology":true,)"
              R"("Connections":[]}})");
}

// The module's failure status reaches the caller as its code, instead of producing a partial text.
TEST_F(SessionlessAttributes, AFailedRelayCountRequestIsThrown) {
    module_.failRelayCounts = true;
    EXPECT_EQ(raisedBy([&] { read(1151008, ""); }).code, FakeSwitchModule::kFailure);
}

}  // namespace
