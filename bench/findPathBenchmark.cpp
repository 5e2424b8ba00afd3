// findPath over the largest matrix and multiplexer topologies of the source tree's data folder,
// beside a copy of each module's switch-state buffer, so that every figure reads as a ratio to it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "atut/Multiton.h"
#include "sass/apis/PathFinder.h"
#include "sass/switchstate/ChannelUsageAccessor.h"
#include "sass/switchstate/SwitchState.h"
#include "sass/switchstate/SwitchStateInitializer.h"
#include "sass/switchstate/SwitchStateLayout.h"
#include "sass/topology/RelayInformationFactory.h"
#include "sass/topology/TopologyFactory.h"
#include "sass/topology/TopologyFilePathsInterface.h"

namespace {

// Each topology name is <model>/<rest>; the locator below splits it at the first slash to find its
// files.
constexpr char kMatrix[] = "6620/2-Wire 4x64 Matrix";
constexpr char kMux[] = "6612/1-Wire 158x1 Mux";

// <root>/<model>/<rest>.top and <root>/<model>/<model>.shw.
class DataDirectoryLocator : public sass::TopologyFilePathsInterface {
public:
    // For "6620/2-Wire 4x64 Matrix" this gives root() + "6620/2-Wire 4x64 Matrix.top". A name with
    // no slash makes find return npos, so both substrings are the whole name and the path becomes
    // <name>/<name>.top.
    std::string topologyFilePath(const char* topologyName) override {
        const std::string name(topologyName);
        const size_t slash = name.find('/');
        return root() + name.substr(0, slash) + "/" + name.substr(slash + 1) + ".top";
    }
    // Only the model part is used, so "6620/2-Wire 4x64 Matrix" maps to root() + "6620/6620.shw",
    // shared by every topology of that model.
    std::string hardwareFilePath(const char* topologyName) override {
        const std::string model = modelOf(topologyName);
        return root() + model + "/" + model + ".shw";
    }

private:
    // The root ends in a slash, so callers append path parts with no separator of their own.
    static std::string root() { return std::string(KZ_TOPOLOGY_DATA) + "/"; }
    static std::string modelOf(const std::string& name) { return name.substr(0, name.find('/')); }
};

// Members are built in declaration order, and each one takes a pointer to those above it:
// topologyFactory reads relays through relayCache, and each cache wraps its factory. Reordering
// them would hand out pointers to members not yet constructed.
struct Topologies {
    DataDirectoryLocator locator;
    sass::RelayInformationFactory relayFactory{&locator};
    atut::Multiton<sass::RelayInformationFactory> relayCache{&relayFactory};
    sass::TopologyFactory topologyFactory{&locator, &relayCache};
    atut::Multiton<sass::TopologyFactory> topologyCache{&topologyFactory};
};

// One instance per process, built on the first call, so every Module and benchmark draws from the
// same caches.
Topologies& topologies() {
    static Topologies instance;
    return instance;
}

// A module freshly reset to a topology, with some channels made configuration channels.
class Module {
public:
    // The initialisers depend on the member order topology_, relays_, buffer_, state_, finder_:
    // the buffer is sized from the relay, channel and connection counts, state_ views
    // buffer_.data(), and finder_ reads state_. buffer_ must never be resized, because state_
    // keeps its data pointer.
    Module(const std::string& name, const std::vector<std::string>& configurationChannels)
        : topology_(*topologies().topologyCache.get(name)),
          relays_(topologies().relayCache.get(name)->size()),
          buffer_(sass::computeSwitchStateSize(relays_, topology_.channelNames.size(),
                                               topology_.connectionList.size()),
                  0),
          state_(buffer_.data(), buffer_.size(), relays_, topology_.channelNames.size(),
                 topology_.connectionList.size()),
          finder_(state_, topology_) {
        sass::SwitchStateInitializer::run(topology_.connectionList, name, state_);
        sass::ChannelUsageAccessor usage(&state_.connectionStates, &state_.channelStates);
        // The configuration marks are written after the initializer has set up the switch state,
        // straight into buffer_ through state_'s connection and channel states.
        for (const std::string& channel : configurationChannels) {
            usage.setUsage(sass::kConfigurationChannel, this->channel(channel));
        }
    }

    sass::ChannelIndex channel(const std::string& name) const {
        return sass::ChannelIndex(topology_.channelNames.indexOf(name.c_str()));
    }
    const sass::PathFinder& finder() const { return finder_; }
    const std::vector<char>& buffer() const { return buffer_; }

private:
    const sass::Topology& topology_;
    size_t relays_;
    std::vector<char> buffer_;
    sass::SwitchState state_;
    sass::PathFinder finder_;
};

std::vector<std::string> numbered(const char* prefix, int count) {
    std::vector<std::string> names;
    for (int index = 0; index < count; ++index) {
        names.push_back(prefix + std::to_string(index));
    }
    return names;
}

// One search runs before timing and its status is compared with the caller's expected value. If a
// topology or marking change alters the outcome, the benchmark is skipped instead of timing a
// different search.
void runFindPath(benchmark::State& state, const Module& module, const char* first,
                 const char* second, int32_t expectedStatus) {
    const sass::ChannelIndex from = module.channel(first);
    const sass::ChannelIndex to = module.channel(second);
    if (module.finder().findPath(from, to).status != expectedStatus) {
        state.SkipWithError("unexpected path status");
        return;
    }
    for (auto _ : state) {
        sass::PathSearchResult result = module.finder().findPath(from, to);
        // Keeping the result stops the compiler from dropping the search. The finder is const, so
        // every iteration searches the same unchanged state.
        benchmark::DoNotOptimize(result);
    }
}

// A crosspoint: the pair is directly connectable, no graph is built.
void BM_MatrixDirectPair(benchmark::State& state) {
    const Module module(kMatrix, {});
    runFindPath(state, module, "r0", "c63", 1);
}
BENCHMARK(BM_MatrixDirectPair);

// Row to row over any of the 64 columns: 128 usable crosspoints of 256.
void BM_MatrixRowToRowOverAllColumns(benchmark::State& state) {
    // numbered gives c0 to c63, marking every column of the matrix.
    const Module module(kMatrix, numbered("c", 64));
    runFindPath(state, module, "r0", "r3", 1);
}
BENCHMARK(BM_MatrixRowToRowOverAllColumns);

// Row to row with no configuration column: the graph stays empty.
void BM_MatrixRowToRowWithoutRoute(benchmark::State& state) {
    const Module module(kMatrix, {});
    runFindPath(state, module, "r0", "r3", 3);
}
BENCHMARK(BM_MatrixRowToRowWithoutRoute);

void BM_MuxDirectPair(benchmark::State& state) {
    const Module module(kMux, {});
    runFindPath(state, module, "ch157", "com0", 1);
}
BENCHMARK(BM_MuxDirectPair);

// Two channels over their common: found, then dropped as a route through the multiplexer.
void BM_MuxChannelToChannelThroughCommon(benchmark::State& state) {
    const Module module(kMux, {"com0"});
    runFindPath(state, module, "ch0", "ch157", 3);
}
BENCHMARK(BM_MuxChannelToChannelThroughCommon);

// The floor of any operation on a module: one memcpy of its switch-state buffer.
void runBufferCopy(benchmark::State& state, const Module& module) {
    const std::vector<char>& buffer = module.buffer();
    // The destination is allocated before the loop, so only the memcpy is timed. ClobberMemory
    // makes the copy count as a write that cannot be skipped.
    std::vector<char> copy(buffer.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), buffer.data(), buffer.size());
        benchmark::ClobberMemory();
    }
    // For a 40000-byte buffer over 1000 iterations this reports 40,000,000 bytes. The bytes
    // counter records one buffer's size, so the floor per operation reads directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
    state.counters["bytes"] = static_cast<double>(buffer.size());
}

void BM_MatrixBufferCopy(benchmark::State& state) {
    // The temporary Module lives until the end of this full expression, so the reference held by
    // runBufferCopy stays valid for the whole run.
    runBufferCopy(state, Module(kMatrix, {}));
}
BENCHMARK(BM_MatrixBufferCopy);

void BM_MuxBufferCopy(benchmark::State& state) {
    runBufferCopy(state, Module(kMux, {}));
}
BENCHMARK(BM_MuxBufferCopy);

}  // namespace

// BENCHMARK_MAIN supplies main, which runs every function registered with BENCHMARK above.
BENCHMARK_MAIN();
