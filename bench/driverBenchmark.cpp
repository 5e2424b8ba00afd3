// What the IVI driver adds to the main road: kzSwitchHX6_Connect then kzSwitchHX6_Disconnect on a
// simulated IVI session, beside kzhx6_connect then kzhx6_disconnect of the same pairs on a
// simulated core session of the same topology. Each topology is timed twice: one pair switched on
// and off again and again (the session remembers the joined path of the last pair), and 16
// different pairs taking turns, one pair per iteration, as a test sequence walks through channels.
// The driver's share per call: the engine's session lock, the registry lookup of the driver
// session (a shared read lock), both channel names (physical names, which the session remembers
// once the engine has coerced them), the path text and the status record that the binding passes
// to the same core export. One iteration is one connect plus one disconnect. Run it as
// build/bench/run_driverBenchmark, which points the libraries at data/topology and the driver's
// session table at a state directory in the build tree.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "ivi/IviStandin.h"
#include "kzSwitchHX6.h"
#include "kzhx6.h"

namespace {

constexpr char kMux[] = "6612/1-Wire 158x1 Mux";
constexpr char kMatrix[] = "6620/2-Wire 4x64 Matrix";

std::string coreError(uint64_t session) {
    std::string text(kzhx6_getLastErrorJSON(session, nullptr, 0), '\0');
    kzhx6_getLastErrorJSON(session, text.data(), text.size());
    return text;
}

std::string driverError(ViSession vi) {
    ViStatus code = 0;
    const ViStatus needed = kzSwitchHX6_GetError(vi, &code, 0, nullptr);
    if (needed <= 0) {
        return "no recorded error";
    }
    std::string text(static_cast<size_t>(needed), '\0');
    kzSwitchHX6_GetError(vi, &code, needed, text.data());
    return text;
}

// A simulated module opened through the core library for the length of the scope.
class CoreSession {
public:
    explicit CoreSession(const char* topology) {
        opened_ = kzhx6_openSimulated(nullptr, topology, &handle_, nullptr) >= 0;
    }
    CoreSession(const CoreSession&) = delete;
    CoreSession& operator=(const CoreSession&) = delete;
    ~CoreSession() {
        if (opened_) {
            kzhx6_closeSession(handle_, nullptr);
        }
    }

    bool opened() const { return opened_; }
    uint64_t handle() const { return handle_; }

private:
    uint64_t handle_ = 0;
    bool opened_ = false;
};

// A simulated module opened through the driver, without a resource name, for the length of the
// scope.
class DriverSession {
public:
    explicit DriverSession(const char* topology) {
        char resourceName[] = "";
        opened_ = kzSwitchHX6_InitWithTopology(resourceName, topology, VI_TRUE, VI_FALSE, &vi_) >=
                  VI_SUCCESS;
    }
    DriverSession(const DriverSession&) = delete;
    DriverSession& operator=(const DriverSession&) = delete;
    ~DriverSession() {
        if (opened_) {
            kzSwitchHX6_close(vi_);
        }
    }

    bool opened() const { return opened_; }
    ViSession vi() const { return vi_; }

private:
    ViSession vi_ = VI_NULL;
    bool opened_ = false;
};

using ChannelPair = std::pair<std::string, std::string>;
using ChannelPairs = std::vector<ChannelPair>;

constexpr size_t kPairsInTurn = 16;

// 16 pairs of the multiplexer: every tenth channel to the common, so that they differ in length
// and in the relays they close.
ChannelPairs muxPairs() {
    ChannelPairs pairs;
    for (size_t index = 0; index < kPairsInTurn; ++index) {
        pairs.emplace_back("ch" + std::to_string(7 + 10 * index), "com0");
    }
    return pairs;
}

// 16 pairs of the matrix: each of the four rows to four columns across the module.
ChannelPairs matrixPairs() {
    ChannelPairs pairs;
    for (size_t index = 0; index < kPairsInTurn; ++index) {
        pairs.emplace_back("r" + std::to_string(index % 4),
                           "c" + std::to_string(3 + 20 * (index / 4)));
    }
    return pairs;
}

// Connects then disconnects pairs[0], pairs[1], ... in turn, one pair per iteration.
void coreConnectThenDisconnect(benchmark::State& state, const char* topology,
                               const ChannelPairs& pairs) {
    const CoreSession session(topology);
    if (!session.opened()) {
        state.SkipWithError(("cannot open the module: " + coreError(0)).c_str());
        return;
    }
    const uint64_t handle = session.handle();
    std::vector<std::string> paths;
    for (const ChannelPair& pair : pairs) {
        paths.push_back(pair.first + "->" + pair.second);
        if (kzhx6_connect(handle, paths.back().c_str(), nullptr) < 0 ||
            kzhx6_disconnect(handle, paths.back().c_str(), nullptr) < 0) {
            state.SkipWithError(("the pair does not connect: " + coreError(handle)).c_str());
            return;
        }
    }
    size_t next = 0;
    for (auto _ : state) {
        const char* path = paths[next].c_str();
        benchmark::DoNotOptimize(kzhx6_connect(handle, path, nullptr));
        benchmark::DoNotOptimize(kzhx6_disconnect(handle, path, nullptr));
        next = next + 1 == paths.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void driverConnectThenDisconnect(benchmark::State& state, const char* topology,
                                 const ChannelPairs& pairs) {
    const DriverSession session(topology);
    if (!session.opened()) {
        state.SkipWithError(("cannot open the module: " + driverError(VI_NULL)).c_str());
        return;
    }
    const ViSession vi = session.vi();
    for (const ChannelPair& pair : pairs) {
        if (kzSwitchHX6_Connect(vi, pair.first.c_str(), pair.second.c_str()) < 0 ||
            kzSwitchHX6_Disconnect(vi, pair.first.c_str(), pair.second.c_str()) < 0) {
            state.SkipWithError(("the pair does not connect: " + driverError(vi)).c_str());
            return;
        }
    }
    // Our stand-in engine logs every engine call for the tests; a real engine keeps no log, and
    // its cost would be timed as the driver's work.
    ivistandin_setCallLogging(VI_FALSE);
    size_t next = 0;
    for (auto _ : state) {
        const char* first = pairs[next].first.c_str();
        const char* second = pairs[next].second.c_str();
        benchmark::DoNotOptimize(kzSwitchHX6_Connect(vi, first, second));
        benchmark::DoNotOptimize(kzSwitchHX6_Disconnect(vi, first, second));
        next = next + 1 == pairs.size() ? 0 : next + 1;
    }
    ivistandin_setCallLogging(VI_TRUE);
    state.SetItemsProcessed(state.iterations());
}

const ChannelPairs kMuxPair = {{"ch157", "com0"}};
const ChannelPairs kMatrixPair = {{"r3", "c63"}};

void BM_CoreMuxDirectPair(benchmark::State& state) {
    coreConnectThenDisconnect(state, kMux, kMuxPair);
}
BENCHMARK(BM_CoreMuxDirectPair);

void BM_DriverMuxDirectPair(benchmark::State& state) {
    driverConnectThenDisconnect(state, kMux, kMuxPair);
}
BENCHMARK(BM_DriverMuxDirectPair);

void BM_CoreMuxPairsInTurn(benchmark::State& state) {
    coreConnectThenDisconnect(state, kMux, muxPairs());
}
BENCHMARK(BM_CoreMuxPairsInTurn);

void BM_DriverMuxPairsInTurn(benchmark::State& state) {
    driverConnectThenDisconnect(state, kMux, muxPairs());
}
BENCHMARK(BM_DriverMuxPairsInTurn);

void BM_CoreMatrixDirectPair(benchmark::State& state) {
    coreConnectThenDisconnect(state, kMatrix, kMatrixPair);
}
BENCHMARK(BM_CoreMatrixDirectPair);

void BM_DriverMatrixDirectPair(benchmark::State& state) {
    driverConnectThenDisconnect(state, kMatrix, kMatrixPair);
}
BENCHMARK(BM_DriverMatrixDirectPair);

void BM_CoreMatrixPairsInTurn(benchmark::State& state) {
    coreConnectThenDisconnect(state, kMatrix, matrixPairs());
}
BENCHMARK(BM_CoreMatrixPairsInTurn);

void BM_DriverMatrixPairsInTurn(benchmark::State& state) {
    driverConnectThenDisconnect(state, kMatrix, matrixPairs());
}
BENCHMARK(BM_DriverMatrixPairsInTurn);

}  // namespace

BENCHMARK_MAIN();
