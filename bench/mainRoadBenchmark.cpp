// The main road on a simulated module: connect and then disconnect one pair through the channel
// operations, with the switch-state lock, the session's layout check, path finding, the channel
// and relay bookkeeping, the command words and the simulated hand-off. Largest multiplexer and
// largest matrix of data/topology. One iteration is one connect plus one disconnect. Beside them,
// a direct pair of every topology and a memcpy of every topology's switch-state buffer, the floor
// of a commit that copies the whole state: read each pair's time as a ratio to its memcpy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "atut/Multiton.h"
#include "capabilities/Capabilities661x.h"
#include "capabilities/Capabilities662x.h"
#include "capabilities/CapabilityRegistry.h"
#include "kzhx6/command/HX6CommandAssembler.h"
#include "sass/RAIISwitch/LayoutCheckedSwitchProxy.h"
#include "sass/RAIISwitch/MappedLayout.h"
#include "sass/RAIISwitch/SwitchStateMapping.h"
#include "sass/RAIISwitch/SwitchStateReset.h"
#include "sass/apis/ChannelAPI.h"
#include "sass/command/NullCommandCombiner.h"
#include "sass/command/RelayDriveBookkeeper.h"
#include "sass/command/RelayStepSequencer.h"
#include "sass/kernelResourceLock/AutoSwitchStateBufferLock.h"
#include "sass/simulatedInterfaceProxy/SimulatedInterfaceProxy_switch.h"
#include "sass/switchstate/ChannelUsageAccessor.h"
#include "sass/switchstate/SwitchStateLayout.h"
#include "sass/topology/RelayInformationFactory.h"
#include "sass/topology/TopologyFactory.h"
#include "sass/topology/TopologyFilePathsInterface.h"

namespace {

constexpr char kMux[] = "6612/1-Wire 158x1 Mux";
constexpr char kMatrix[] = "6620/2-Wire 4x64 Matrix";

// <root>/<model>/<rest>.top and <root>/<model>/<model>.shw of the source tree.
class DataDirectoryLocator : public sass::TopologyFilePathsInterface {
public:
    std::string topologyFilePath(const char* topologyName) override {
        const std::string name(topologyName);
        const size_t slash = name.find('/');
        return root() + name.substr(0, slash) + "/" + name.substr(slash + 1) + ".top";
    }
    std::string hardwareFilePath(const char* topologyName) override {
        const std::string model =
            std::string(topologyName).substr(0, std::string(topologyName).find('/'));
        return root() + model + "/" + model + ".shw";
    }

private:
    static std::string root() { return std::string(KZ_TOPOLOGY_DATA) + "/"; }
};

struct Topologies {
    DataDirectoryLocator locator;
    sass::RelayInformationFactory relayFactory{&locator};
    atut::Multiton<sass::RelayInformationFactory> relayCache{&relayFactory};
    sass::TopologyFactory topologyFactory{&locator, &relayCache};
    atut::Multiton<sass::TopologyFactory> topologyCache{&topologyFactory};
};

Topologies& topologies() {
    static Topologies instance;
    return instance;
}

const ascapsu::CapabilitiesInterface& model(uint16_t productId) {
    return *ascapsu::capabilitiesForProductId(ascapsu::capabilityRegistry(), productId);
}

// A simulated module reset to a topology, with what a session builds over it: the mapping, the
// switch state, the layout-checking proxy and the channel operations.
class Session {
public:
    Session(const std::string& name, const ascapsu::CapabilitiesInterface& capabilities,
            bool checked)
        : topology_(*topologies().topologyCache.get(name)),
          relays_(*topologies().relayCache.get(name)),
          module_(nullptr, 0,
                  static_cast<uint32_t>(capabilities.getTimingCaps().defaultSettlingTime), 0,
                  moduleStatus_),
          sequencer_(sass::makeRelayStepSequencer(capabilities)),
          assembler_(relays_) {
        sass::resetSwitchStateBuffer(&module_, topology_, name, &sequencer_,
                                     &sass::nullCommandCombiner(), &assembler_, relays_.size(),
                                     sass::relayDriveLimitOf(capabilities));
        layout_.topologyName = name;
        layout_.relayCount = relays_.size();
        layout_.channelCount = topology_.channelNames.size();
        layout_.connectionCount = topology_.connectionList.size();
        nKZVOLDS100::tStatus status;
        layout_.size = module_.getSwitchStateBufferSize(status);
        // Logged, as a session maps it: the module commits only what the views noted.
        mapping_ = std::make_unique<sass::SwitchStateMapping>(
            module_, static_cast<uint32_t>(layout_.size), status, true);
        state_ = std::make_unique<sass::SwitchState>(
            mapping_->data(), layout_.size, layout_.relayCount, layout_.channelCount,
            layout_.connectionCount, mapping_->changeLog());
        checkedProxy_ = std::make_unique<sass::LayoutCheckedSwitchProxy>(module_, *state_, layout_);
        proxy_ =
            checked ? static_cast<kzhx6::iInterfaceProxy_switch*>(checkedProxy_.get()) : &module_;
        bookkeeper_ = std::make_unique<sass::RelayDriveBookkeeper>(
            state_->relayStates, sass::relayDriveLimitOf(capabilities));
        channels_ =
            std::make_unique<sass::ChannelAPI>(proxy_, sequencer_, sass::nullCommandCombiner(),
                                               assembler_, topology_, *bookkeeper_, *state_);
    }

    void makeConfigurationChannels(const std::vector<std::string>& names) {
        sass::AutoSwitchStateBufferLock lock(proxy_, false);
        sass::ChannelUsageAccessor usage(&state_->connectionStates, &state_->channelStates);
        for (const std::string& name : names) {
            usage.setUsage(sass::kConfigurationChannel,
                           sass::ChannelIndex(topology_.channelNames.indexOf(name.c_str())));
        }
        lock.commit();
        lock.release();
    }

    sass::ChannelAPI& channels() { return *channels_; }

private:
    const sass::Topology& topology_;
    const sass::RelayIndexMap& relays_;
    nKZVOLDS100::tStatus moduleStatus_;
    sass::SimulatedInterfaceProxy_switch module_;
    sass::RelayStepSequencer sequencer_;
    kzhx6::HX6CommandAssembler assembler_;
    sass::MappedLayout layout_;
    std::unique_ptr<sass::SwitchStateMapping> mapping_;
    std::unique_ptr<sass::SwitchState> state_;
    std::unique_ptr<sass::LayoutCheckedSwitchProxy> checkedProxy_;
    kzhx6::iInterfaceProxy_switch* proxy_ = nullptr;
    std::unique_ptr<sass::RelayDriveBookkeeper> bookkeeper_;
    std::unique_ptr<sass::ChannelAPI> channels_;
};

std::vector<std::string> numbered(const char* prefix, int count) {
    std::vector<std::string> names;
    for (int index = 0; index < count; ++index) {
        names.push_back(prefix + std::to_string(index));
    }
    return names;
}

void connectThenDisconnect(benchmark::State& state, Session& session, const char* pair) {
    try {
        session.channels().connect(pair);
        session.channels().disconnect(pair);
    } catch (...) {
        state.SkipWithError("the pair does not connect");
        return;
    }
    for (auto _ : state) {
        session.channels().connect(pair);
        session.channels().disconnect(pair);
    }
    state.SetItemsProcessed(state.iterations());
}

// Arguments: 1 with the session's layout check on every lock, 0 over the bare module.
void BM_MuxDirectPair(benchmark::State& state) {
    Session session(kMux, model(ascapsu::Capabilities6612::kProductId), state.range(0) != 0);
    connectThenDisconnect(state, session, "ch157->com0");
}
BENCHMARK(BM_MuxDirectPair)->Arg(1)->Arg(0);

void BM_MatrixDirectPair(benchmark::State& state) {
    Session session(kMatrix, model(ascapsu::Capabilities6620::kProductId), state.range(0) != 0);
    connectThenDisconnect(state, session, "r3->c63");
}
BENCHMARK(BM_MatrixDirectPair)->Arg(1)->Arg(0);

// Row to row over a configuration column: one of 64 with every column one, the fewest-hop
// search over 256 crosspoints.
void BM_MatrixRoutedPairOverAnyColumn(benchmark::State& state) {
    Session session(kMatrix, model(ascapsu::Capabilities6620::kProductId), state.range(0) != 0);
    session.makeConfigurationChannels(numbered("c", 64));
    connectThenDisconnect(state, session, "r0->r3");
}
BENCHMARK(BM_MatrixRoutedPairOverAnyColumn)->Arg(1)->Arg(0);

// Row to row over the one configuration column.
void BM_MatrixRoutedPairOverOneColumn(benchmark::State& state) {
    Session session(kMatrix, model(ascapsu::Capabilities6620::kProductId), state.range(0) != 0);
    session.makeConfigurationChannels({"c63"});
    connectThenDisconnect(state, session, "r0->r3");
}
BENCHMARK(BM_MatrixRoutedPairOverOneColumn)->Arg(1)->Arg(0);

// Every topology's switch-state size, from the same topology files as the sessions.
size_t switchStateSize(const std::string& name) {
    const sass::Topology& topology = *topologies().topologyCache.get(name);
    return sass::computeSwitchStateSize(topologies().relayCache.get(name)->size(),
                                        topology.channelNames.size(),
                                        topology.connectionList.size());
}

void memcpyOfBuffer(benchmark::State& state, size_t size) {
    std::vector<char> from(size, 1);
    std::vector<char> to(size, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), size);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
    state.counters["bytes"] = static_cast<double>(size);
}

// The first pair of the topology's connection list, through the layout-checked proxy.
void directPairOf(benchmark::State& state, const std::string& name,
                  const ascapsu::CapabilitiesInterface& capabilities) {
    Session session(name, capabilities, true);
    const sass::Topology& topology = *topologies().topologyCache.get(name);
    const sass::DirectlyConnectableChannels& pair = topology.connectionList.begin()->first;
    const std::string text = topology.channelNames.nameOf(pair.lower) + "->" +
                             topology.channelNames.nameOf(pair.upper);
    connectThenDisconnect(state, session, text.c_str());
}

void registerEveryTopology() {
    for (const uint32_t productId : ascapsu::kModelProductIds) {
        const ascapsu::CapabilitiesInterface& capabilities = model(static_cast<uint16_t>(productId));
        for (const auto& entry : capabilities.getTopologyCaps()) {
            const std::string name = entry.first;
            benchmark::RegisterBenchmark(("BM_Memcpy/" + name).c_str(), memcpyOfBuffer,
                                         switchStateSize(name));
            benchmark::RegisterBenchmark(("BM_DirectPair/" + name).c_str(), directPairOf, name,
                                         std::cref(capabilities));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    registerEveryTopology();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
