/*
 * Checks that the topology factory turns the fixture files below fixtures/good into a Topology or
 * refuses them with a fixed error. Each entry of kFaults names a broken file and the code,
 * constant text and comment its error must carry. The parameterized test reads that file through a
 * fresh TopologyChain by calling the factory's create directly, so no cache sits in between. The
 * content tests load the well-formed fixtures through the chain's topology cache and compare every
 * section of the result. The last tests cover destroy on null and how DirectlyConnectableChannels
 * orders its two channels.
 */
#include "sass/topology/TopologyFactory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "TopologyTestSupport.h"
#include "sass/iniReader/IniReaderErrors.h"
#include "sass/topology/TopologyErrors.h"
#include "sass/utility/ErrorCodes.h"
#include "support/RaisedError.h"

namespace sass {
namespace {

// The error raised for NoNames records this whole expression as its constant text, so that case
// compares against it verbatim.
constexpr char kInvalidFormatConstant[] =
    "(returnCode == 0 ? sass::errorIniSectionInvalidFormat : returnCode)";

// One broken fixture: the expected code, the constant text the raised error records (several
// record the plain text errorCode), and the single comment that must make up its ordered data.
struct FaultCase {
    const char* file;  // below fixtures/good
    int32_t code;
    const char* errorConstant;
    const char* comment;
};

// Prints only the file name, so gtest names the failing fixture in its messages instead of dumping
// the struct's bytes.
std::ostream& operator<<(std::ostream& out, const FaultCase& fault) {
    return out << fault.file;
}

class TopologyFileFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(TopologyFileFaultTest, RefusesTheFileWithItsCodeAndComment) {
    const FaultCase& fault = GetParam();
    topotest::TopologyChain chain;
    const kztest::RaisedError error =
        kztest::raisedBy([&] { chain.topologyFactory.create(std::string("good/") + fault.file); });
    EXPECT_EQ(error.code, fault.code) << std::hex << error.code;
    EXPECT_EQ(error.errorConstant, fault.errorConstant);
    EXPECT_EQ(error.component, "kzhx6");
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    EXPECT_EQ(error.orderedData, "[" + kztest::commentEntry(fault.comment) + "]");
}

constexpr char kRelayDuplicate[] = "More than one entry of a relay name is not allowed.";
constexpr char kPairDuplicate[] = "More than one entry of a channel pair is not allowed.";
constexpr char kPairShape[] = "Only two channel names separated by -> are allowed.";
constexpr char kNotConnected[] =
    "Invalid data in either LazyOpen, LazyClose or InitiallyConnected channel lists.";

// Channel names clash without regard to case when the channel list is read (ch0 given again in
// another case), while relay names and the channel names of pairs must match the file's spelling
// exactly (k0, Ch0 and kb0 are unknown). A pair written in both directions counts as a duplicate
// because the key is an unordered pair.
const FaultCase kFaults[] = {
    // [ChannelList]
    {"NoChannelList", errorIniSectionNameDoesNotExist, "sass::errorIniSectionNameDoesNotExist",
     "Section does not exist."},
    {"NoNames", errorIniSectionInvalidFormat, kInvalidFormatConstant,
     "Section is not properly formatted."},
    {"QuotedEmptyNames", errorTopologyFactoryEmptyChannelList,
     "errorTopologyFactoryEmptyChannelList", "Channel list is empty."},
    {"CommasOnlyNames", errorTopologyFactoryEmptyChannelList,
     "errorTopologyFactoryEmptyChannelList", "Channel list is empty."},
    {"ChannelTwiceInOtherCase", errorIndexMapKeyAlreadyExists,
     "sass::errorIndexMapKeyAlreadyExists", "Name: 'ch0' already exists in map"},
    // [InitialState]; an unknown relay fails before the missing [ConnectionList] is noticed.
    {"NoInitialState", errorIniSectionNameDoesNotExist, "sass::errorIniSectionNameDoesNotExist",
     "Section does not exist."},
    {"UnknownInitialRelay", errorIndexMapKeyDoesNotExist, "sass::errorIndexMapKeyDoesNotExist",
     "Name: 'K9' does not have a matching index"},
    {"InitialRelayInOtherCase", errorIndexMapKeyDoesNotExist, "sass::errorIndexMapKeyDoesNotExist",
     "Name: 'k0' does not have a matching index"},
    {"InitialRelayTwice", errorTopologyFactoryDuplicateRelayName, "errorCode", kRelayDuplicate},
    // [ConnectionList]
    {"NoConnectionList", errorTopologyFactoryEmptyConnectionList,
     "errorTopologyFactoryEmptyConnectionList", "Connection list is empty."},
    {"ConnectionListWithoutItems", errorTopologyFactoryEmptyConnectionList,
     "errorTopologyFactoryEmptyConnectionList", "Connection list is empty."},
    {"ThreeNamePair", errorTopologyFactoryInvalidChannelPair,
     "errorTopologyFactoryInvalidChannelPair", kPairShape},
    {"OneNamePair", errorTopologyFactoryInvalidChannelPair,
     "errorTopologyFactoryInvalidChannelPair", kPairShape},
    {"ChannelPairedWithItself", errorTopologyFactoryInvalidChannelPair,
     "errorTopologyFactoryInvalidChannelPair", "A channel cannot be paired with itself."},
    {"PairInBothDirections", errorTopologyFactoryDuplicateChannelPair, "errorCode", kPairDuplicate},
    {"PairTwiceInOneDirection", errorTopologyFactoryDuplicateChannelPair, "errorCode",
     kPairDuplicate},
    {"PairChannelInOtherCase", errorIndexMapKeyDoesNotExist, "sass::errorIndexMapKeyDoesNotExist",
     "Name: 'Ch0' does not have a matching index"},
    {"PairWithEmptyName", errorEmptyString, "errorEmptyString", "Variable name: name"},
    {"PairRelayUnknown", errorIndexMapKeyDoesNotExist, "sass::errorIndexMapKeyDoesNotExist",
     "Name: 'KX' does not have a matching index"},
    {"PairRelayInOtherCase", errorIndexMapKeyDoesNotExist, "sass::errorIndexMapKeyDoesNotExist",
     "Name: 'kb0' does not have a matching index"},
    {"PairRelayTwice", errorTopologyFactoryDuplicateRelayName, "errorCode", kRelayDuplicate},
    // Lazy and initially connected pairs
    {"LazyOpenNotConnected", errorTopologyFactoryInvalidConnectionList,
     "errorTopologyFactoryInvalidConnectionList", kNotConnected},
    {"LazyCloseNotConnected", errorTopologyFactoryInvalidConnectionList,
     "errorTopologyFactoryInvalidConnectionList", kNotConnected},
    {"InitiallyConnectedNotConnected", errorTopologyFactoryInvalidConnectionList,
     "errorTopologyFactoryInvalidConnectionList", kNotConnected},
    {"LazyPairTwice", errorTopologyFactoryDuplicateChannelPair, "errorCode", kPairDuplicate},
    // Mux lists
    {"MuxMemberTwice", errorTopologyFactoryDuplicateChannelName, "errorCode",
     "More than one entry of a channel name is not allowed."},
    {"MuxWithoutMembers", errorTopologyFactoryInvalidMuxList, "errorTopologyFactoryInvalidMuxList",
     "Empty channel list in mux list section."},
    {"MuxCommonTwice", errorTopologyFactoryInvalidMuxList, "errorCode",
     "More than one entry of a channel name is not allowed in a mux list section."},
    {"MuxCommonUnknown", errorIndexMapKeyDoesNotExist, "sass::errorIndexMapKeyDoesNotExist",
     "Name: 'comX' does not have a matching index"},
    {"MuxMemberUnknown", errorIndexMapKeyDoesNotExist, "sass::errorIndexMapKeyDoesNotExist",
     "Name: 'chX' does not have a matching index"},
    {"SfpOnlyMemberTwice", errorTopologyFactoryDuplicateChannelName, "errorCode",
     "More than one entry of a channel name is not allowed."},
};

// Names each instance after its fixture file, so the file names must stay valid gtest test names.
INSTANTIATE_TEST_SUITE_P(Fixtures, TopologyFileFaultTest, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.file);
                         });

// Relay indices of fixtures/good/good.shw.
constexpr uint64_t K0 = 0, K1 = 1, K2 = 2, K3 = 3, KB0 = 4, KB1 = 5;

// Loads through the chain's topology cache, so the returned reference is owned by the cache and
// stays valid while chain_ lives; a second load of one name gives the same object.
class TopologyContentTest : public testing::Test {
protected:
    const Topology& load(const std::string& name) { return *chain_.topologyCache.get(name); }
    // Builds a connection key; because the pair sorts its indices, pair(3, 0) and pair(0, 3) are
    // the same key.
    static DirectlyConnectableChannels pair(int first, int second) {
        return DirectlyConnectableChannels(ChannelIndex(first), ChannelIndex(second));
    }

    topotest::TopologyChain chain_;
};

TEST_F(TopologyContentTest, ReadsEverySection) {
    const Topology& topology = load("good/Full");
    // Joined from "Names Line1" and "Names Line2"; indices follow the list.
    ASSERT_EQ(topology.channelNames.size(), 4u);
    const std::vector<std::string> names{"ch0", "ch1", "ch2", "com0"};
    for (size_t index = 0; index < names.size(); ++index) {
        EXPECT_EQ(topology.channelNames.nameOf(index), names[index]);
    }
    // Unknown names in this range raise kUnknownChannelNameCode, the code the coerce test below
    // expects.
    EXPECT_EQ(topology.channelNames.nameRange.errorCode(), kUnknownChannelNameCode);

    EXPECT_EQ(topology.initialOpenRelays, (RelayIndexSet{K0, K1}));
    EXPECT_EQ(topology.initialCloseRelays, (RelayIndexSet{KB0}));
    // The pair ch2-com0 is kept with an empty relay set, and ch0-ch1 carries two relays.
    const ConnectionMap connections{
        {pair(0, 3), {K0}}, {pair(1, 3), {K1}}, {pair(2, 3), {}}, {pair(0, 1), {K2, K3}}};
    EXPECT_EQ(topology.connectionList, connections);
    // The same pair may name other relays than [ConnectionList].
    EXPECT_EQ(topology.lazyOpenConnections, (ConnectionMap{{pair(3, 0), {K3}}}));
    EXPECT_EQ(topology.lazyCloseConnections, (ConnectionMap{{pair(1, 3), {K1}}}));
    EXPECT_EQ(topology.initiallyConnectedChannels, (ConnectionMap{{pair(2, 3), {KB1}}}));

    const MuxMap mux{{ChannelIndex(3), {ChannelIndex(0), ChannelIndex(1), ChannelIndex(2)}}};
    EXPECT_EQ(topology.muxList, mux);
    // The broken [SFPOnlyMuxList] is not read when [MuxList] has entries.
    EXPECT_EQ(topology.sfpOnlyMuxList, mux);
}

// With [MuxList] empty the SFP-only list is read on its own; muxList stays empty and every
// optional map of the SfpOnly fixture comes back empty.
TEST_F(TopologyContentTest, ReadsSfpOnlyMuxListWhenMuxListIsEmpty) {
    const Topology& topology = load("good/SfpOnly");
    EXPECT_TRUE(topology.initialOpenRelays.empty());
    EXPECT_TRUE(topology.initialCloseRelays.empty());
    EXPECT_TRUE(topology.lazyOpenConnections.empty());
    EXPECT_TRUE(topology.lazyCloseConnections.empty());
    EXPECT_TRUE(topology.initiallyConnectedChannels.empty());
    EXPECT_TRUE(topology.muxList.empty());
    EXPECT_EQ(topology.sfpOnlyMuxList,
              (MuxMap{{ChannelIndex(2), {ChannelIndex(0), ChannelIndex(1)}}}));
}

// coerce maps any spelling of a known channel name to the spelling in the file, and raises
// kUnknownChannelNameCode for a name the topology lacks.
TEST_F(TopologyContentTest, UserNamesAreCoercedToTheFileSpelling) {
    const Topology& topology = load("good/Minimal");
    EXPECT_EQ(topology.channelNames.nameRange.coerce("COM0"), "com0");
    const kztest::RaisedError error =
        kztest::raisedBy([&] { topology.channelNames.nameRange.coerce("ch9"); });
    EXPECT_EQ(error.code, kUnknownChannelNameCode);
}

// Passes if destroy fails neither on null nor on a topology that create made outside the cache.
TEST(TopologyFactoryTest, DestroyIgnoresNull) {
    topotest::TopologyChain chain;
    chain.topologyFactory.destroy(nullptr);
    chain.topologyFactory.destroy(chain.topologyFactory.create("good/Minimal"));
}

// The constructor puts the smaller index in lower, and equality and ordering compare lower then
// upper, so (5, 2) and (2, 5) are one key and neither is less than the other.
TEST(DirectlyConnectableChannelsTest, IsAnUnorderedPairOrderedByLowerThenUpper) {
    const DirectlyConnectableChannels forward(ChannelIndex(5), ChannelIndex(2));
    const DirectlyConnectableChannels backward(ChannelIndex(2), ChannelIndex(5));
    EXPECT_EQ(forward.lower, ChannelIndex(2));
    EXPECT_EQ(forward.upper, ChannelIndex(5));
    EXPECT_EQ(forward, backward);
    EXPECT_FALSE(forward < backward);
    EXPECT_FALSE(backward < forward);

    const std::set<DirectlyConnectableChannels> ordered{
        {ChannelIndex(1), ChannelIndex(9)},
        {ChannelIndex(0), ChannelIndex(3)},
        {ChannelIndex(1), ChannelIndex(2)},
    };
    // A set of pairs iterates by lower index first, then upper: (0, 3), (1, 2), (1, 9).
    std::vector<std::pair<int, int>> seen;
    for (const auto& key : ordered) {
        seen.emplace_back(key.lower.value(), key.upper.value());
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 3}, {1, 2}, {1, 9}}));

    // A pair of one channel with itself can be built; refusing it is left to the factory, as the
    // ChannelPairedWithItself fault shows.
    const DirectlyConnectableChannels same(ChannelIndex(4), ChannelIndex(4));
    EXPECT_EQ(same.lower, ChannelIndex(4));
    EXPECT_EQ(same.upper, ChannelIndex(4));
}

}  // namespace
}  // namespace sass
