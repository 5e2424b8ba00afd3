/*
 * Exercises the simulated switch proxy through its public calls and the AutoSwitchStateBufferLock
 * helper. The areas covered are the committed and working copies of the switch-state buffer,
 * resizing and resets, the timing and relay requests, and how the lock behaves across threads.
 * Three helpers build a module, read the buffer under a lock released without commit, and run the
 * reset sequence. Each test builds its own module, so no state passes between tests. The threaded
 * tests spin on lockWaiters() until the second caller is known to be blocked before they go on.
 */
#include "sass/simulatedInterfaceProxy/SimulatedInterfaceProxy_switch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "kzvold/StatusCodes.h"
#include "sass/kernelResourceLock/AutoSwitchStateBufferLock.h"
#include "sass/kernelResourceLock/KernelResourceLockErrors.h"
#include "sass/simulatedInterfaceProxy/SimulatedSwitchErrors.h"

namespace sass {
namespace {

using kzhx6::nKZVOLD000::MemoryMapping;
using nKZVOLDS100::tStatus;
using Bytes = std::vector<uint8_t>;

// Timing values handed to the modules built here; TimingValuesAreStored reads them back unchanged
// through getSettlingTime and getSecondTiming.
constexpr uint32_t kSettlingTime = 3000;
constexpr uint32_t kSecondTiming = 5000;

template <typename Condition>
void waitUntil(Condition condition) {
    // Polls every millisecond with no timeout, so a condition that never becomes true hangs the
    // test instead of failing it.
    while (!condition()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// An empty state passes a null pointer with size 0, giving a module whose buffer size is 0 until a
// reset; a non-empty state becomes the committed contents. EXPECT is used rather than ASSERT
// because ASSERT cannot be used in a function that returns a value.
std::unique_ptr<SimulatedInterfaceProxy_switch> makeModule(const Bytes& state = {}) {
    tStatus status;
    auto module = std::make_unique<SimulatedInterfaceProxy_switch>(
        state.empty() ? nullptr : state.data(), state.size(), kSettlingTime, kSecondTiming, status);
    EXPECT_EQ(status.code, 0);
    return module;
}

// What a caller sees of the buffer under a fresh lock, released without commit.
Bytes lockedView(SimulatedInterfaceProxy_switch& module) {
    // false asks for an ordinary lock; reset below passes true for a reset lock.
    AutoSwitchStateBufferLock lock(&module, false);
    tStatus status;
    MemoryMapping mapping;
    // A requested size of 0 still maps the whole buffer;
    // ChangesMadeBeforeASizeChangeUnderOneLockAreKept sees mapping.length equal to the buffer size
    // after such a call.
    auto* bytes = static_cast<uint8_t*>(module.map(1, 0, 1, mapping, status));
    const uint32_t size = module.getSwitchStateBufferSize(status);
    lock.release();
    // A size of 0 returns an empty vector without reading through bytes.
    return size == 0 ? Bytes() : Bytes(bytes, bytes + size);
}

// The reset sequence: lock for reset, size, map, write, commit.
void reset(SimulatedInterfaceProxy_switch& module, const Bytes& state) {
    // The reset lock drops the old contents, so the mapped bytes are zeros even when the new size
    // equals the old one.
    AutoSwitchStateBufferLock lock(&module, true);
    tStatus status;
    module.setSwitchStateBufferSize(static_cast<uint32_t>(state.size()), status);
    MemoryMapping mapping;
    auto* bytes = static_cast<uint8_t*>(module.map(1, state.size(), 1, mapping, status));
    ASSERT_EQ(status.code, 0);
    // Confirms the buffer was zeroed before the new state is copied over it.
    EXPECT_EQ(Bytes(bytes, bytes + state.size()), Bytes(state.size(), 0));
    std::copy(state.begin(), state.end(), bytes);
    // Commit must come before release; a release without commit leaves the written bytes to be
    // dropped at the next lock.
    lock.commit();
    lock.release();
}

TEST(SimulatedSwitchStateTest, ANewModuleIsNotInitialisedUntilReset) {
    auto module = makeModule();
    tStatus status;
    EXPECT_EQ(module->getSwitchStateBufferSize(status), 0u);
    reset(*module, {1, 2, 3});
    EXPECT_EQ(module->getSwitchStateBufferSize(status), 3u);
    EXPECT_EQ(lockedView(*module), (Bytes{1, 2, 3}));
}

TEST(SimulatedSwitchStateTest, ACopiedStateIsTheCommittedState) {
    auto module = makeModule({4, 5, 6, 7});
    EXPECT_EQ(lockedView(*module), (Bytes{4, 5, 6, 7}));
}

// The exception destroys the lock without commit or release; its destructor must still unlock, and
// the byte set to 9 reverts to 1 at the next lock.
TEST(SimulatedSwitchStateTest, AnUncommittedUpdateIsDroppedAtTheNextLock) {
    auto module = makeModule({1, 2});
    tStatus status;
    MemoryMapping mapping;
    uint8_t* bytes = nullptr;
    EXPECT_THROW(
        {
            AutoSwitchStateBufferLock lock(module.get(), false);
            bytes = static_cast<uint8_t*>(module->map(1, 2, 1, mapping, status));
            bytes[0] = 9;
            lock.appendCommands({0x040001F7});
            throw std::runtime_error("the update failed");
        },
        std::runtime_error);
    EXPECT_FALSE(module->isLocked());
    {
        AutoSwitchStateBufferLock lock(module.get(), false);
        // The mapping stays where it was and shows the committed state again.
        EXPECT_EQ(module->map(1, 2, 1, mapping, status), bytes);
        EXPECT_EQ(bytes[0], 1);
        lock.release();
    }
}

TEST(SimulatedSwitchStateTest, ACommittedUpdateKeepsTheMappingInPlace) {
    auto module = makeModule({1, 2});
    tStatus status;
    MemoryMapping mapping;
    uint8_t* bytes = nullptr;
    // Three committed rounds write 10, 11 and 12 into byte 1; the mapped address must not move
    // between rounds, so the final view is {1, 12}.
    for (uint8_t value = 10; value < 13; ++value) {
        AutoSwitchStateBufferLock lock(module.get(), false);
        auto* mapped = static_cast<uint8_t*>(module->map(1, 2, 1, mapping, status));
        if (bytes != nullptr) {
            EXPECT_EQ(mapped, bytes);
        }
        bytes = mapped;
        bytes[1] = value;
        lock.commit();
        lock.release();
    }
    EXPECT_EQ(mapping.length, 2u);
    EXPECT_EQ(lockedView(*module), (Bytes{1, 12}));
}

// A lock right after a committed release skips the refresh (both copies are equal); the
// uncommitted update that follows must still be dropped, and a later one must start from it.
TEST(SimulatedSwitchStateTest, AnUncommittedUpdateAfterACommittedOneIsDropped) {
    struct Update {
        uint8_t value;
        bool commit;
    };
    // Trace: 10 committed gives {10, 2}; 20 and 30 are dropped, so each round still sees {10, 2};
    // 40 committed gives {40, 2}; 50 is dropped, leaving {40, 2}.
    const Update updates[] = {{10, true}, {20, false}, {30, false}, {40, true}, {50, false}};
    auto module = makeModule({1, 2});
    Bytes expected{1, 2};
    for (const Update& update : updates) {
        SCOPED_TRACE(static_cast<int>(update.value));
        AutoSwitchStateBufferLock lock(module.get(), false);
        tStatus status;
        MemoryMapping mapping;
        auto* bytes = static_cast<uint8_t*>(module->map(1, 2, 1, mapping, status));
        // ASSERT ends the whole test here, since dereferencing a null mapping would crash.
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(Bytes(bytes, bytes + 2), expected);
        bytes[0] = update.value;
        if (update.commit) {
            lock.commit();
            expected[0] = update.value;
        }
        lock.release();
    }
    EXPECT_EQ(lockedView(*module), expected);
}

// With the largest size reserved, the mapped block never moves, whatever sizes resets give.
TEST(SimulatedSwitchStateTest, AReservedModuleKeepsItsMappingAcrossSizes) {
    tStatus status;
    // The last argument 64 reserves the largest size; resets to 64, 16 and 4 bytes then reuse the
    // block first mapped at size 4.
    SimulatedInterfaceProxy_switch module(nullptr, 0, kSettlingTime, kSecondTiming, status, 64);
    ASSERT_EQ(status.code, 0);
    reset(module, Bytes(4, 7));
    MemoryMapping mapping;
    const void* mapped = module.map(1, 4, 1, mapping, status);
    for (const size_t size : {64u, 16u, 4u}) {
        SCOPED_TRACE(size);
        reset(module, Bytes(size, static_cast<uint8_t>(size)));
        EXPECT_EQ(module.map(1, size, 1, mapping, status), mapped);
        EXPECT_EQ(lockedView(module), Bytes(size, static_cast<uint8_t>(size)));
    }
}

// A commit with no map call under the lock leaves the committed bytes as they were.
TEST(SimulatedSwitchStateTest, ACommitWithoutAMappingKeepsTheState) {
    auto module = makeModule({1, 2});
    {
        AutoSwitchStateBufferLock lock(module.get(), false);
        lock.commit();
        lock.release();
    }
    EXPECT_EQ(lockedView(*module), (Bytes{1, 2}));
}

TEST(SimulatedSwitchStateTest, SizingKeepsTheBytesAndZeroFillsOrTruncates) {
    auto module = makeModule({1, 2, 3});
    tStatus status;
    {
        AutoSwitchStateBufferLock lock(module.get(), false);
        // Growing from 3 to 5 bytes keeps {1, 2, 3} and appends zeros; the new size holds even
        // though the lock is released without commit.
        module->setSwitchStateBufferSize(5, status);
        lock.release();
    }
    EXPECT_EQ(lockedView(*module), (Bytes{1, 2, 3, 0, 0}));
    {
        AutoSwitchStateBufferLock lock(module.get(), false);
        // Shrinking to 2 truncates to {1, 2}.
        module->setSwitchStateBufferSize(2, status);
        lock.release();
    }
    EXPECT_EQ(lockedView(*module), (Bytes{1, 2}));
    EXPECT_EQ(status.code, 0);
}

TEST(SimulatedSwitchStateTest, ChangesMadeBeforeASizeChangeUnderOneLockAreKept) {
    auto module = makeModule({1, 2, 3});
    for (const uint32_t size : {5u, 2u}) {
        AutoSwitchStateBufferLock lock(module.get(), false);
        tStatus status;
        MemoryMapping mapping;
        // Byte 0 is written through a mapping taken before the resize, and the mapping taken after
        // must still show 9. Trace: at size 5 the commit gives {9, 8, 3, 0, 0}; at size 2 it gives
        // {9, 8}.
        static_cast<uint8_t*>(module->map(1, 0, 1, mapping, status))[0] = 9;
        module->setSwitchStateBufferSize(size, status);
        auto* bytes = static_cast<uint8_t*>(module->map(1, 0, 1, mapping, status));
        EXPECT_EQ(bytes[0], 9);
        EXPECT_EQ(mapping.length, size);
        bytes[1] = 8;
        lock.commit();
        lock.release();
    }
    EXPECT_EQ(lockedView(*module), (Bytes{9, 8}));
}

TEST(SimulatedSwitchStateTest, AResetToTheSameSizeStartsFromZeros) {
    auto module = makeModule();
    reset(*module, {1, 2, 3});
    lockedView(*module);  // the working copy now holds the first state
    // Same size as before, yet the reset lock must zero the buffer; otherwise reset's zero check
    // would see {1, 2, 3}.
    reset(*module, {4, 5, 6});
    EXPECT_EQ(lockedView(*module), (Bytes{4, 5, 6}));
}

TEST(SimulatedSwitchStateTest, AFailedResetKeepsTheNewSizeWithZeros) {
    auto module = makeModule({1, 2});
    // The size set under a reset lock survives the throw before commit, while the old bytes are
    // gone.
    EXPECT_THROW(
        {
            AutoSwitchStateBufferLock lock(module.get(), true);
            tStatus status;
            module->setSwitchStateBufferSize(4, status);
            throw std::runtime_error("the reset failed");
        },
        std::runtime_error);
    tStatus status;
    // The size was set before the failure; the contents are the zeros of the new size.
    EXPECT_EQ(module->getSwitchStateBufferSize(status), 4u);
    EXPECT_EQ(lockedView(*module), Bytes(4, 0));
}

TEST(SimulatedRequestsTest, SettlingIsImmediateAndRelayCountsCannotBeWritten) {
    auto module = makeModule();
    tStatus status;
    // Checking status only after these calls matters, because an error code already in the status
    // turns later calls into no-ops, as the next test shows.
    EXPECT_EQ(module->waitForSettle(100, status), 0u);
    EXPECT_FALSE(module->isSettling(status));
    module->selfTest(status);
    EXPECT_EQ(module->getRelayCount(5, status), 0u);
    EXPECT_EQ(status.code, 0);

    // Relay counts can be read but not written; the refusal names kzhx6 as its component.
    module->setRelayCount(5, 1, status);
    EXPECT_EQ(status.code, ivierrors::ERR_FUNCTION_NOT_SUPPORTED);
    EXPECT_STREQ(status.component, "kzhx6");
}

TEST(SimulatedRequestsTest, TimingValuesAreStored) {
    auto module = makeModule();
    tStatus status;
    EXPECT_EQ(module->getSettlingTime(status), kSettlingTime);
    EXPECT_EQ(module->getSecondTiming(status), kSecondTiming);
    module->setSettlingTime(7, status);
    module->setSecondTiming(8, status);
    EXPECT_EQ(module->getSettlingTime(status), 7u);
    EXPECT_EQ(module->getSecondTiming(status), 8u);
}

TEST(SimulatedRequestsTest, AFailedStatusGetsNeutralAnswersAndChangesNothing) {
    auto module = makeModule({1});
    tStatus status;
    // With an error code already in the status, each call returns a neutral value (null, 0 or all
    // ones) and changes nothing. The code stays -5 rather than being overwritten.
    status.set(-5, "test", "test", 1);
    MemoryMapping mapping;
    EXPECT_EQ(module->map(1, 1, 1, mapping, status), nullptr);
    EXPECT_EQ(module->getSwitchStateBufferSize(status), 0u);
    EXPECT_EQ(module->getSettlingTime(status), 0xFFFFFFFFu);
    EXPECT_EQ(module->getSecondTiming(status), 0xFFFFFFFFu);
    EXPECT_EQ(module->getRelayCount(0, status), 0xFFFFFFFFu);
    module->setSettlingTime(1, status);
    module->setSwitchStateBufferSize(9, status);
    module->lock(status);
    // Lock and unlock calls are skipped as well, so the module is never locked here.
    module->resetAndLock(0, 0, true, status);
    module->executeCommandsAndUnlock(nullptr, 0, true, status);
    EXPECT_EQ(status.code, -5);

    EXPECT_FALSE(module->isLocked());
    tStatus fresh;
    // A fresh status shows the settling time was not changed to 1.
    EXPECT_EQ(module->getSettlingTime(fresh), kSettlingTime);
    EXPECT_EQ(lockedView(*module), Bytes{1});
}

TEST(SimulatedRequestsTest, AnUnlockWithoutTheLockIsRefused) {
    auto module = makeModule({1});
    tStatus status;
    // An unlock from a caller that never locked is refused with access denied.
    module->executeCommandsAndUnlock(nullptr, 0, true, status);
    EXPECT_EQ(status.code, nKZVOLDS100::kzvolderr_accessDenied);
}

TEST(SimulatedRequestsTest, RawRequestsAreNotSupported) {
    auto module = makeModule();
    tStatus status;
    // Raw requests are refused with feature-unsupported rather than passed on.
    module->request(0x200105, nullptr, 0, nullptr, 0, status);
    EXPECT_EQ(status.code, nKZVOLDS100::kzvolderr_featureUnsupported);
    module->close();
}

TEST(SimulatedLockTest, ASecondLockerWaitsInsteadOfHearingBusy) {
    auto module = makeModule({0});
    tStatus status;
    // The main thread takes the lock first, so the second thread's lock call blocks and answer
    // keeps its initial 1; after the main thread unlocks, the second thread gets the lock with
    // code 0.
    module->lock(status);
    std::atomic<int64_t> answer{1};
    std::thread second([&] {
        tStatus own;
        module->lock(own);
        answer = own.code;
        module->executeCommandsAndUnlock(nullptr, 0, false, own);
    });
    // lockWaiters counts callers blocked in lock; waiting for 1 guarantees the second thread is
    // blocked before the checks run.
    waitUntil([&] { return module->lockWaiters() == 1; });
    EXPECT_EQ(answer, 1);
    // Everything else still answers while the lock is held and waited for.
    EXPECT_EQ(module->getSwitchStateBufferSize(status), 1u);
    module->executeCommandsAndUnlock(nullptr, 0, false, status);
    second.join();
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(module->isLocked());
}

TEST(SimulatedLockTest, AResetWaitsForTheHolderBeforeItDropsTheState) {
    auto module = makeModule({1, 2});
    tStatus status;
    module->lock(status);
    std::thread resetter([&] {
        tStatus own;
        // lockForReset queues behind the holder instead of dropping the state at once, so the size
        // reads 2 while it waits and 0 after the join.
        module->lockForReset(own);
        module->executeCommandsAndUnlock(nullptr, 0, false, own);
    });
    waitUntil([&] { return module->lockWaiters() == 1; });
    EXPECT_EQ(module->getSwitchStateBufferSize(status), 2u);
    module->executeCommandsAndUnlock(nullptr, 0, false, status);
    resetter.join();
    EXPECT_EQ(module->getSwitchStateBufferSize(status), 0u);
}

TEST(SimulatedLockTest, DestroyingTheModuleWakesAWaiterWithNotUsable) {
    auto module = makeModule();
    tStatus status;
    module->lock(status);
    // The waiter captures a raw pointer, because the unique_ptr itself is reset on the main thread
    // while the waiter is blocked.
    SimulatedInterfaceProxy_switch* shared = module.get();
    std::atomic<int64_t> answer{0};
    std::thread waiter([shared, &answer] {
        tStatus own;
        shared->lock(own);
        answer = own.code;
    });
    waitUntil([&] { return module->lockWaiters() == 1; });
    // Destroying the module must wake the blocked lock call with errorKernelResourceLockNotUsable
    // rather than leave it waiting for ever.
    module.reset();
    waiter.join();
    EXPECT_EQ(answer, errorKernelResourceLockNotUsable);
}

}  // namespace
}  // namespace sass
