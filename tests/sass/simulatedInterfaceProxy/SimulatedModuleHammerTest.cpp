// Many threads updating one simulated module under the switch-state lock.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include "sass/kernelResourceLock/AutoSwitchStateBufferLock.h"
#include "sass/simulatedInterfaceProxy/SimulatedInterfaceProxy_switch.h"

namespace sass {
namespace {

using kzhx6::nKZVOLD000::MemoryMapping;
using nKZVOLDS100::tStatus;

constexpr int kThreads = 8;
constexpr int kRounds = 300;
// Word 0 counts all committed updates, word 1 + t those of thread t.
constexpr uint32_t kSize = 4 * (1 + kThreads);

uint32_t load(const uint8_t* bytes, int word) {
    uint32_t value = 0;
    std::memcpy(&value, bytes + 4 * word, sizeof value);
    return value;
}

void store(uint8_t* bytes, int word, uint32_t value) {
    std::memcpy(bytes + 4 * word, &value, sizeof value);
}

// One round: read-modify-write of the counters, kept or dropped; every fourth round fails after
// its changes.
void round(SimulatedInterfaceProxy_switch& module, int thread, int round) {
    const bool fails = round % 4 == 3;
    try {
        AutoSwitchStateBufferLock lock(&module, false);
        tStatus status;
        MemoryMapping mapping;
        auto* bytes = static_cast<uint8_t*>(module.map(1, kSize, 1, mapping, status));
        ASSERT_NE(bytes, nullptr);
        const uint32_t step = fails ? 1000 : 1;
        store(bytes, 0, load(bytes, 0) + step);
        store(bytes, 1 + thread, load(bytes, 1 + thread) + step);
        lock.appendCommands({0x040001F7, 0x08000000});
        if (fails) {
            throw std::runtime_error("dropped");
        }
        lock.commit();
        lock.release();
    } catch (const std::runtime_error&) {
    }
    // Requests that take the proxy's mutex without the lock, while others hold or wait for it.
    tStatus status;
    EXPECT_EQ(module.getSwitchStateBufferSize(status), kSize);
    module.setSettlingTime(static_cast<uint32_t>(round), status);
    module.getSettlingTime(status);
}

TEST(SimulatedModuleHammerTest, ManyThreadsFinishWithoutDeadlockOrLostUpdate) {
    tStatus status;
    const std::vector<uint8_t> zeros(kSize, 0);
    SimulatedInterfaceProxy_switch module(zeros.data(), kSize, 3000, 5000, status);
    ASSERT_EQ(status.code, 0);

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&module, t] {
            for (int r = 0; r < kRounds; ++r) {
                round(module, t, r);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }

    const uint32_t kept = kRounds - kRounds / 4;
    AutoSwitchStateBufferLock lock(&module, false);
    MemoryMapping mapping;
    const auto* bytes = static_cast<const uint8_t*>(module.map(1, kSize, 1, mapping, status));
    EXPECT_EQ(load(bytes, 0), kept * kThreads);
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(load(bytes, 1 + t), kept) << "thread " << t;
    }
    lock.release();
    EXPECT_FALSE(module.isLocked());
}

}  // namespace
}  // namespace sass
