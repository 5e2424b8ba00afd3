// The channel operations end to end on modules of the installed topologies, read through the
// library's process-wide caches: simulated modules of every topology, and a 6620 matrix on a
// simulated module and on the stand-in driver, which records the command words it receives.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ChannelModule.h"
#include "RecordingSwitchProxy.h"
#include "capabilities/Capabilities661x.h"
#include "capabilities/Capabilities662x.h"
#include "capabilities/Capabilities663x.h"
#include "capabilities/CapabilityRegistry.h"
#include "kzdriver/StandinDriver.h"
#include "kzhx6/command/HX6CommandAssembler.h"
#include "kzhx6_driverSharedSource/kernelInterface/tInterfaceProxy_kzhx6.h"
#include "sass/apis/ChannelErrors.h"
#include "sass/apis/PathStatus.h"
#include "sass/simulatedInterfaceProxy/SimulatedInterfaceProxy_switch.h"
#include "sass/topology/TopologyCaches.h"
#include "sass/utility/ErrorCodes.h"
#include "support/RaisedError.h"

namespace sass {
namespace {

using Relays = std::set<uint64_t>;
using Texts = std::vector<std::string>;
using Words = std::vector<uint32_t>;

// One installed topology as a test parameter: its name, and the capabilities model that lists it,
// so a model with several topologies appears once per topology.
struct InstalledTopology {
    std::string name;
    const ascapsu::CapabilitiesInterface* model;
};

// Looks up each of the nine product ids in the registry and adds one entry per key of the model's
// topology caps, so the order is by product id and then by the caps' iteration order; the list is
// built when the suite is instantiated.
std::vector<InstalledTopology> installedTopologies() {
    const uint32_t productIds[] = {
        ascapsu::Capabilities6610::kProductId, ascapsu::Capabilities6611::kProductId,
        ascapsu::Capabilities6612::kProductId, ascapsu::Capabilities6620::kProductId,
        ascapsu::Capabilities6621::kProductId, ascapsu::Capabilities6622::kProductId,
        ascapsu::Capabilities6630::kProductId, ascapsu::Capabilities6631::kProductId,
        ascapsu::Capabilities6632::kProductId,
    };
    std::vector<InstalledTopology> topologies;
    for (const uint32_t productId : productIds) {
        const ascapsu::CapabilitiesInterface* model =
            ascapsu::capabilitiesForProductId(ascapsu::capabilityRegistry(), productId);
        for (const auto& entry : model->getTopologyCaps()) {
            topologies.push_back({entry.first, model});
        }
    }
    return topologies;
}

// Builds a simulated module from the model's default settling time and second timing, both
// narrowed to uint32_t; a nonzero status is only a non-fatal failure, and the module is returned
// either way.
std::unique_ptr<SimulatedInterfaceProxy_switch> makeSimulatedModule(
    const ascapsu::CapabilitiesInterface& model) {
    nKZVOLDS100::tStatus status;
    auto module = std::make_unique<SimulatedInterfaceProxy_switch>(
        nullptr, 0, static_cast<uint32_t>(model.getTimingCaps().defaultSettlingTime),
        static_cast<uint32_t>(model.getTimingCaps().secondTiming), status);
    EXPECT_EQ(status.code, 0);
    return module;
}

// What a session of the module holds: the cached topology and relay names, the model's
// sequencer, drive limit and command assembler, and the channel operations over the buffer.
class InstalledModule {
public:
    // The cached relay map and topology are bound first because the assembler and the
    // ChannelModule are built from them, and members start in declaration order; relays_.size()
    // sizes the switch-state buffer. The sequencer temporary is copied into the ChannelModule's
    // own member, which its API then uses, and that module's constructor leaves the buffer reset
    // and committed.
    InstalledModule(kzhx6::iInterfaceProxy_switch& proxy, const std::string& name,
                    const ascapsu::CapabilitiesInterface& model)
        : relays_(*relayInformationCache().get(name)),
          topology_(*topologyCache().get(name)),
          assembler_(relays_),
          module_(proxy, topology_, name, relays_.size(), assembler_, makeRelayStepSequencer(model),
                  relayDriveLimitOf(model)) {}

    const Topology& topology() const { return topology_; }
    kztest::ChannelModule& module() { return module_; }
    ChannelAPI& api() { return module_.api(); }
    // Takes a 0-based channel index, unlike getChannelName on the API, which counts from 1.
    const std::string& channelName(ChannelIndex channel) const {
        return topology_.channelNames.nameOf(channel);
    }

private:
    const RelayIndexMap& relays_;
    const Topology& topology_;
    // Declared before module_, so it is built before the ChannelModule that receives it and
    // destroyed after it.
    const kzhx6::HX6CommandAssembler assembler_;
    kztest::ChannelModule module_;
};

// The relays of a connection-list pair in one of the topology's relay lists.
const RelayIndexSet& relaysOf(const ConnectionMap& map, const DirectlyConnectableChannels& pair) {
    // A static empty set, so a pair missing from the list yields an empty range through a
    // reference that stays valid.
    static const RelayIndexSet none;
    const auto found = map.find(pair);
    return found != map.end() ? found->second : none;
}

// Built once per installed topology: simulated_, then proxy_ recording over it, then installed_
// over proxy_, which is the declaration order below that the initialiser list depends on.
class EveryTopologyTest : public testing::TestWithParam<InstalledTopology> {
protected:
    EveryTopologyTest()
        : simulated_(makeSimulatedModule(*GetParam().model)),
          proxy_(*simulated_),
          installed_(proxy_, GetParam().name, *GetParam().model) {}

    ChannelAPI& api() { return installed_.api(); }
    kztest::ChannelModule& module() { return installed_.module(); }
    const Topology& topology() const { return installed_.topology(); }

    // A connection-list pair written "lower->upper".
    std::string item(const DirectlyConnectableChannels& pair) const {
        return installed_.channelName(pair.lower) + "->" + installed_.channelName(pair.upper);
    }
    std::string reversed(const DirectlyConnectableChannels& pair) const {
        return installed_.channelName(pair.upper) + "->" + installed_.channelName(pair.lower);
    }
    // The relays closed after connecting the pairs, in order, from the closed set given.
    Relays afterConnect(Relays closed, const std::vector<DirectlyConnectableChannels>& pairs) {
        for (const DirectlyConnectableChannels& pair : pairs) {
            for (const uint64_t relay : relaysOf(topology().lazyOpenConnections, pair)) {
                closed.erase(relay);
            }
            for (const uint64_t relay : relaysOf(topology().connectionList, pair)) {
                closed.insert(relay);
            }
            for (const uint64_t relay : relaysOf(topology().lazyCloseConnections, pair)) {
                closed.insert(relay);
            }
        }
        return closed;
    }
    // Only the pair's connection-list relays are opened; lazy-close relays stay closed and
    // lazy-open ones are not closed again.
    Relays afterDisconnect(Relays closed, const std::vector<DirectlyConnectableChannels>& pairs) {
        for (const DirectlyConnectableChannels& pair : pairs) {
            for (const uint64_t relay : relaysOf(topology().connectionList, pair)) {
                closed.erase(relay);
            }
        }
        return closed;
    }

    std::unique_ptr<SimulatedInterfaceProxy_switch> simulated_;
    kztest::RecordingSwitchProxy proxy_;
    InstalledModule installed_;
};

TEST_P(EveryTopologyTest, ChannelOperationsWorkEndToEnd) {
    const Topology& topo = topology();
    const Relays initial(topo.initialCloseRelays.begin(), topo.initialCloseRelays.end());

    // The reset steps close the wiring of the topology.
    api().disconnectAll();
    // Two releases so far: the committed one of the constructor's reset, and the one of
    // disconnectAll.
    ASSERT_EQ(proxy_.unlocks.size(), 2u);
    EXPECT_TRUE(proxy_.unlocks.back().commit);
    EXPECT_EQ(module().closedRelays(), initial);
    EXPECT_TRUE(module().storedPaths().empty());

    // Channel names count from 1.
    const uint64_t channelCount = topo.channelNames.size();
    // A size query with no buffer, then a read into a buffer of the size it reported; index
    // channelCount is the last channel, which is nameOf(channelCount - 1) in 0-based terms, and
    // one past it must be rejected.
    size_t needed = 0;
    api().getChannelName(channelCount, 0, &needed, nullptr);
    std::vector<char> last(needed);
    api().getChannelName(channelCount, last.size(), &needed, last.data());
    EXPECT_EQ(std::string(last.data()), topo.channelNames.nameOf(channelCount - 1));
    EXPECT_EQ(
        kztest::raisedBy([&] { api().getChannelName(channelCount + 1, 0, &needed, nullptr); }).code,
        seas_constants::ERR_INVALID_VALUE);

    // The first pair that closes relays, and the last one that shares no channel and no
    // multiplexer with it (when the topology has one).
    const DirectlyConnectableChannels* first = nullptr;
    // Stays null when no later pair qualifies, so the two-pair steps further down are skipped;
    // later matches overwrite it, so it ends as the last qualifying pair. Both pointers refer into
    // the topology's list, which the test never changes.
    const DirectlyConnectableChannels* other = nullptr;
    for (const auto& entry : topo.connectionList) {
        if (entry.second.empty()) {
            continue;
        }
        if (first == nullptr) {
            first = &entry.first;
            continue;
        }
        const auto sharesCommon = [&](ChannelIndex a, ChannelIndex b) {
            return topo.muxList.count(a) != 0 && a == b;
        };
        if (entry.first.lower != first->lower && entry.first.lower != first->upper &&
            entry.first.upper != first->lower && entry.first.upper != first->upper &&
            !sharesCommon(entry.first.upper, first->upper) &&
            !sharesCommon(entry.first.lower, first->lower)) {
            other = &entry.first;
        }
    }
    ASSERT_NE(first, nullptr);
    const std::string pair = item(*first);
    const std::string lower = installed_.channelName(first->lower);
    const std::string upper = installed_.channelName(first->upper);

    // The channels are passed upper first, so the check also covers canConnect with the pair's
    // order reversed.
    EXPECT_EQ(module().capability(upper.c_str(), lower.c_str()), kPathAvailable);
    api().connect(pair.c_str());
    EXPECT_TRUE(proxy_.unlocks.back().commit);
    EXPECT_FALSE(proxy_.unlocks.back().words.empty());
    // Asked in reverse order, getPath still returns the stored text in lower->upper form.
    EXPECT_EQ(module().path(upper.c_str(), lower.c_str()), pair);
    EXPECT_EQ(module().capability(upper.c_str(), lower.c_str()), kPathExists);
    const Relays connected = afterConnect(initial, {*first});
    EXPECT_EQ(module().closedRelays(), connected);

    // Spelling the same pair the other way is not a new connection: connect reports it as
    // existing, and the reversed spelling disconnects it.
    EXPECT_EQ(kztest::raisedBy([&] { api().connect(reversed(*first).c_str()); }).code,
              seas_constants::ERR_EXPLICIT_CONNECTION_EXISTS);
    api().disconnect(reversed(*first).c_str());
    EXPECT_EQ(module().closedRelays(), afterDisconnect(connected, {*first}));
    EXPECT_EQ(kztest::raisedBy([&] { api().disconnect(pair.c_str()); }).code,
              seas_constants::ERR_NO_SUCH_PATH);
    EXPECT_EQ(kztest::raisedBy([&] { module().path(lower.c_str(), upper.c_str()); }).code,
              seas_constants::ERR_NO_SUCH_PATH);

    // A list that fails on its second item keeps nothing of the first.
    const Relays before = module().closedRelays();
    // The list repeats the pair, which is disconnected by now: the first item would succeed and
    // the second fails as existing. The release is then not committed, and neither stored paths
    // nor relays keep the first item.
    EXPECT_EQ(kztest::raisedBy([&] { api().connect((pair + ", " + pair).c_str()); }).code,
              seas_constants::ERR_EXPLICIT_CONNECTION_EXISTS);
    EXPECT_FALSE(proxy_.unlocks.back().commit);
    EXPECT_TRUE(module().storedPaths().empty());
    EXPECT_EQ(module().closedRelays(), before);

    api().setPath(pair.c_str());
    EXPECT_EQ(module().storedPaths(), Texts{pair});
    // The two pairs go in as one list and are stored in list order; the expected relays start from
    // the state after the first pair is disconnected. They are then disconnected in reversed
    // spelling and reversed order, and the second is connected again so the final disconnectAll
    // has a connection to clear.
    if (other != nullptr) {
        const std::string second = item(*other);
        api().disconnect(pair.c_str());
        api().connect((pair + ", " + second).c_str());
        EXPECT_EQ(module().storedPaths(), (Texts{pair, second}));
        EXPECT_EQ(module().closedRelays(),
                  afterConnect(afterDisconnect(connected, {*first}), {*first, *other}));
        api().disconnect((reversed(*other) + "," + reversed(*first)).c_str());
        EXPECT_TRUE(module().storedPaths().empty());
        api().connect(second.c_str());
    }

    // disconnectAll returns to exactly the initial relays and clears stored paths even with a
    // connection open.
    api().disconnectAll();
    EXPECT_TRUE(proxy_.unlocks.back().commit);
    EXPECT_TRUE(module().storedPaths().empty());
    EXPECT_EQ(module().closedRelays(), initial);
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_':
// "6620/2-Wire 4x64 Matrix" becomes "6620_2_Wire_4x64_Matrix".
INSTANTIATE_TEST_SUITE_P(Installed, EveryTopologyTest, testing::ValuesIn(installedTopologies()),
                         [](const testing::TestParamInfo<InstalledTopology>& info) {
                             std::string name;
                             for (const char c : info.param.name) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// A 6620 matrix (4 rows, 64 columns, crosspoint K<r>_<c> with hardware id r * 64 + c) on a
// simulated module or on the stand-in driver.
class MatrixRowToRowTest : public testing::TestWithParam<bool> {
protected:
    static constexpr const char* kTopology = "6620/2-Wire 4x64 Matrix";

    // With the parameter true, a device tree gets one 6620 module, which the kzhx6 proxy opens and
    // a ModuleControl on the same path observes; otherwise a simulated module is used. Either way
    // the recording proxy wraps it and the session ends reset by disconnectAll. Members are
    // destroyed in reverse declaration order, so installed_ unmaps its buffer while the proxies
    // still exist.
    MatrixRowToRowTest() {
        const ascapsu::CapabilitiesInterface* model = ascapsu::capabilitiesForProductId(
            ascapsu::capabilityRegistry(), ascapsu::Capabilities6620::kProductId);
        kzhx6::iInterfaceProxy_switch* inner = nullptr;
        if (GetParam()) {
            tree_ = std::make_unique<kzdriver::DeviceTree>();
            kzdriver::ModuleDescription layout;
            layout.model = 6620;
            const std::string path = tree_->addModule(layout);
            device_ = std::make_unique<kzhx6::tInterfaceProxy_kzhx6>();
            nKZVOLDS100::tStatus status;
            device_->open(path.c_str(), status);
            EXPECT_EQ(status.code, 0);
            control_ = std::make_unique<kzdriver::ModuleControl>(path);
            inner = device_.get();
        } else {
            simulated_ = makeSimulatedModule(*model);
            inner = simulated_.get();
        }
        proxy_ = std::make_unique<kztest::RecordingSwitchProxy>(*inner);
        installed_ = std::make_unique<InstalledModule>(*proxy_, kTopology, *model);
        installed_->api().disconnectAll();
    }

    // The words of the last release, as the proxy passed them and, on the stand-in, as the
    // driver received them.
    void expectLastRelease(const Words& words) {
        EXPECT_TRUE(proxy_->unlocks.back().commit);
        EXPECT_EQ(proxy_->unlocks.back().words, words);
        if (control_) {
            ASSERT_FALSE(control_->unlocks().empty());
            EXPECT_TRUE(control_->unlocks().back().commit);
            EXPECT_EQ(control_->unlocks().back().words, words);
        }
    }

    std::unique_ptr<kzdriver::DeviceTree> tree_;
    std::unique_ptr<kzhx6::tInterfaceProxy_kzhx6> device_;
    std::unique_ptr<kzdriver::ModuleControl> control_;
    std::unique_ptr<SimulatedInterfaceProxy_switch> simulated_;
    std::unique_ptr<kztest::RecordingSwitchProxy> proxy_;
    std::unique_ptr<InstalledModule> installed_;
};

TEST_P(MatrixRowToRowTest, RowsMeetOverAConfigurationColumn) {
    ChannelAPI& api = installed_->api();
    kztest::ChannelModule& module = installed_->module();
    // No column is a configuration channel yet, so two rows have no way to meet.
    EXPECT_EQ(module.capability("r0", "r1"), kPathUnsupported);

    module.setUsage(kConfigurationChannel, {"c5"});
    // With c5 as the configuration column, the rows meet through it; the ids follow r * 64 + c, so
    // K1_5 is 64 + 5 = 69.
    api.connect("r0->r1");
    // Close K0_5 (id 5: group 1, field 1), close K1_5 (id 69: group 17, field 1), apply.
    expectLastRelease({0x040001F7, 0x040011F7, 0x08000000});
    // The two hops come back in the order they were routed, r0 first, whichever order the channels
    // are asked in.
    EXPECT_EQ(module.path("r1", "r0"), "r0->c5,c5->r1");
    EXPECT_EQ(module.closedRelays(), (Relays{5, 69}));
    if (control_) {
        EXPECT_EQ(control_->relayCount(5), 1u);
        EXPECT_EQ(control_->relayCount(69), 1u);
    }

    // The column is taken: the next rows need another one.
    EXPECT_EQ(kztest::raisedBy([&] { api.connect("r2->r3"); }).code,
              seas_constants::ERR_PATH_NOT_FOUND);
    module.setUsage(kConfigurationChannel, {"c7"});
    api.connect("r3->r2");
    // K3_7 (id 199: group 49, field 3), K2_7 (id 135: group 33, field 3).
    expectLastRelease({0x0400317F, 0x0400217F, 0x08000000});
    EXPECT_EQ(module.path("r2", "r3"), "r3->c7,c7->r2");

    // The reversed spelling removes the first route: K0_5 and K1_5 open, and only the c7 route and
    // its two relays remain.
    api.disconnect("r1->r0");
    expectLastRelease({0x040001F3, 0x040011F3, 0x08000000});
    EXPECT_EQ(module.storedPaths(), Texts{"r3->c7,c7->r2"});
    EXPECT_EQ(module.closedRelays(), (Relays{135, 199}));
}

INSTANTIATE_TEST_SUITE_P(Modules, MatrixRowToRowTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Standin" : "Simulated");
                         });

}  // namespace
}  // namespace sass
