// The main road as a program sees it: kzhx6_connect then kzhx6_disconnect of one pair on a
// simulated session, through the C exports of the shipped libkzhx6. Same topologies and pairs as
// mainRoadBenchmark with its layout check on (Arg 1), which times the channel operations called
// directly; the difference is the export layer: the frame's status check, the session lookup by
// handle with its counted references under the session table's lock, and the session's own
// members in place of the benchmark's hand-built ones. One iteration is one connect plus one
// disconnect. Run it as build/bench/run_exportsBenchmark so that the library finds the topology
// files of data/topology.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kzhx6.h"

namespace {

constexpr char kMux[] = "6612/1-Wire 158x1 Mux";
constexpr char kMatrix[] = "6620/2-Wire 4x64 Matrix";
constexpr int32_t kAttrIsConfigurationChannel = 1250003;

std::string lastError(uint64_t session) {
    std::string text(kzhx6_getLastErrorJSON(session, nullptr, 0), '\0');
    kzhx6_getLastErrorJSON(session, text.data(), text.size());
    return text;
}

// A simulated module opened for the length of the scope; errors land in its last-error store.
class SimulatedSession {
public:
    explicit SimulatedSession(const char* topology) {
        opened_ = kzhx6_openSimulated(nullptr, topology, &handle_, nullptr) >= 0;
    }
    SimulatedSession(const SimulatedSession&) = delete;
    SimulatedSession& operator=(const SimulatedSession&) = delete;
    ~SimulatedSession() {
        if (opened_) {
            kzhx6_closeSession(handle_, nullptr);
        }
    }

    bool opened() const { return opened_; }
    uint64_t handle() const { return handle_; }

    bool makeConfigurationChannels(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            if (kzhx6_setAttributeBoolean(handle_, name.c_str(), kAttrIsConfigurationChannel, true,
                                          nullptr) < 0) {
                return false;
            }
        }
        return true;
    }

private:
    uint64_t handle_ = 0;
    bool opened_ = false;
};

std::vector<std::string> numbered(const char* prefix, int count) {
    std::vector<std::string> names;
    for (int index = 0; index < count; ++index) {
        names.push_back(prefix + std::to_string(index));
    }
    return names;
}

void connectThenDisconnect(benchmark::State& state, const SimulatedSession& session,
                           const char* pair) {
    if (!session.opened()) {
        state.SkipWithError(("cannot open the module: " + lastError(0)).c_str());
        return;
    }
    const uint64_t handle = session.handle();
    if (kzhx6_connect(handle, pair, nullptr) < 0 || kzhx6_disconnect(handle, pair, nullptr) < 0) {
        state.SkipWithError(("the pair does not connect: " + lastError(handle)).c_str());
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(kzhx6_connect(handle, pair, nullptr));
        benchmark::DoNotOptimize(kzhx6_disconnect(handle, pair, nullptr));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ExportsMuxDirectPair(benchmark::State& state) {
    SimulatedSession session(kMux);
    connectThenDisconnect(state, session, "ch157->com0");
}
BENCHMARK(BM_ExportsMuxDirectPair);

void BM_ExportsMatrixDirectPair(benchmark::State& state) {
    SimulatedSession session(kMatrix);
    connectThenDisconnect(state, session, "r3->c63");
}
BENCHMARK(BM_ExportsMatrixDirectPair);

// Row to row over a configuration column: one of 64 with every column one.
void BM_ExportsMatrixRoutedPairOverAnyColumn(benchmark::State& state) {
    SimulatedSession session(kMatrix);
    if (session.opened() && !session.makeConfigurationChannels(numbered("c", 64))) {
        state.SkipWithError(("cannot mark the columns: " + lastError(session.handle())).c_str());
        return;
    }
    connectThenDisconnect(state, session, "r0->r3");
}
BENCHMARK(BM_ExportsMatrixRoutedPairOverAnyColumn);

// Row to row over the one configuration column.
void BM_ExportsMatrixRoutedPairOverOneColumn(benchmark::State& state) {
    SimulatedSession session(kMatrix);
    if (session.opened() && !session.makeConfigurationChannels({"c63"})) {
        state.SkipWithError(("cannot mark the column: " + lastError(session.handle())).c_str());
        return;
    }
    connectThenDisconnect(state, session, "r0->r3");
}
BENCHMARK(BM_ExportsMatrixRoutedPairOverOneColumn);

}  // namespace

BENCHMARK_MAIN();
