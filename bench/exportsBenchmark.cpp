// The main road as a program sees it: kzhx6_connect then kzhx6_disconnect of one pair on a
// simulated session, through the C exports of the shipped libkzhx6. Same topologies and pairs as
// mainRoadBenchmark with its layout check on (Arg 1), which times the channel operations called
// directly; the difference is the export layer: the frame's status check, the session lookup by
// handle with its counted references under the session table's lock, and the session's own
// members in place of the benchmark's hand-built ones. One iteration is one connect plus one
// disconnect. Run it as build/bench/run_exportsBenchmark so that the library finds the topology
// files of data/topology. Beside them: a memcpy of each benchmarked switch-state buffer (the floor
// of a commit that copies it whole), opening and closing a simulated session whose topology is
// cached, and 1, 2, 4 and 8 threads sharing one session.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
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

// The switch-state sizes of the two topologies above, R + N (N + 9) + 2K (N + 2) + 48 bytes:
// mainRoadBenchmark's BM_Memcpy computes them from the topology files.
constexpr size_t kMuxSwitchStateSize = 77718;
constexpr size_t kMatrixSwitchStateSize = 41380;

void BM_ExportsMemcpy(benchmark::State& state) {
    const auto size = static_cast<size_t>(state.range(0));
    std::vector<char> from(size, 1);
    std::vector<char> to(size, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), size);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ExportsMemcpy)
    ->Arg(static_cast<int64_t>(kMuxSwitchStateSize))
    ->Arg(static_cast<int64_t>(kMatrixSwitchStateSize));

// kzhx6_openSimulated with a generated name, then kzhx6_closeSession. The first open, before the
// loop, reads the topology into the process-wide caches.
void openAndClose(benchmark::State& state, const char* topology) {
    {
        const SimulatedSession first(topology);
        if (!first.opened()) {
            state.SkipWithError(("cannot open the module: " + lastError(0)).c_str());
            return;
        }
    }
    for (auto _ : state) {
        uint64_t handle = 0;
        benchmark::DoNotOptimize(kzhx6_openSimulated(nullptr, topology, &handle, nullptr));
        benchmark::DoNotOptimize(kzhx6_closeSession(handle, nullptr));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ExportsOpenSmallestMux(benchmark::State& state) {
    openAndClose(state, "6632/16x1 Mux");
}
BENCHMARK(BM_ExportsOpenSmallestMux);

void BM_ExportsOpenMux(benchmark::State& state) {
    openAndClose(state, kMux);
}
BENCHMARK(BM_ExportsOpenMux);

void BM_ExportsOpenMatrix(benchmark::State& state) {
    openAndClose(state, kMatrix);
}
BENCHMARK(BM_ExportsOpenMatrix);

// Threads sharing one matrix session, each connecting and disconnecting its own crosspoint; the
// switch-state lock serialises them. Items per second count all threads over the wall time, so
// the figures compare directly with one thread's.
std::unique_ptr<SimulatedSession> sharedSession;

void BM_ExportsSharedSession(benchmark::State& state) {
    if (state.thread_index() == 0) {
        sharedSession = std::make_unique<SimulatedSession>(kMatrix);
    }
    // Every thread waits here until thread 0 has opened the session.
    const std::string pair = "r" + std::to_string(state.thread_index() % 4) + "->c" +
                             std::to_string(state.thread_index());
    int64_t failures = 0;
    for (auto _ : state) {
        const uint64_t handle = sharedSession->handle();
        failures += kzhx6_connect(handle, pair.c_str(), nullptr) < 0 ? 1 : 0;
        failures += kzhx6_disconnect(handle, pair.c_str(), nullptr) < 0 ? 1 : 0;
    }
    state.SetItemsProcessed(state.iterations());
    if (failures != 0) {
        state.SkipWithError(("a connect or disconnect failed: " + pair).c_str());
    }
    if (state.thread_index() == 0) {
        // Every thread has left the loop.
        sharedSession.reset();
    }
}
BENCHMARK(BM_ExportsSharedSession)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
