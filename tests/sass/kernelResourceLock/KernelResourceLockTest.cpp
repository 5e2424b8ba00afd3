#include "sass/kernelResourceLock/KernelResourceLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "sass/kernelResourceLock/KernelResourceLockErrors.h"

namespace sass {
namespace {

using nKZVOLDS100::tStatus;

// Polls until the condition holds; a hang shows up as the test run's time-out.
template <typename Condition>
void waitUntil(Condition condition) {
    while (!condition()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

tStatus failed(int64_t code) {
    tStatus status;
    status.set(code, "test", "test", 1);
    return status;
}

TEST(KernelResourceLockTest, AFreshLockIsTakenAtOnceAndAgainAfterRelease) {
    tStatus status;
    KernelResourceLock lock(status);
    ASSERT_EQ(status.code, 0);
    EXPECT_TRUE(lock.usable());
    lock.acquire(status);
    lock.release(status);
    lock.acquire(status);
    EXPECT_EQ(status.code, 0);
}

TEST(KernelResourceLockTest, ASecondAcquireWaitsForTheRelease) {
    tStatus status;
    KernelResourceLock lock(status);
    lock.acquire(status);
    std::atomic<bool> taken{false};
    std::thread second([&] {
        tStatus own;
        lock.acquire(own);
        taken = own.code == 0;
    });
    waitUntil([&] { return lock.waiting() == 1; });
    EXPECT_FALSE(taken);
    // Any thread may release: the lock is an event, not an owned mutex.
    lock.release(status);
    second.join();
    EXPECT_TRUE(taken);
}

// The releasing thread takes the lock straight back, again and again, so that the waiter it
// wakes finds it taken; later releases then wake nobody. The waiter still gets the lock once it
// stays free, with no further release.
TEST(KernelResourceLockTest, AWaiterThatLostTheLockAfterItsWakeUpStillGetsIt) {
    tStatus status;
    KernelResourceLock lock(status);
    lock.acquire(status);
    std::atomic<bool> taken{false};
    std::thread waiter([&] {
        tStatus own;
        lock.acquire(own);
        taken = own.code == 0;
        lock.release(own);
    });
    waitUntil([&] { return lock.waiting() == 1; });
    for (int round = 0; round < 200 && !taken; ++round) {
        lock.release(status);
        lock.acquire(status);
    }
    lock.release(status);
    waiter.join();
    EXPECT_TRUE(taken);
    lock.acquire(status);
    EXPECT_EQ(status.code, 0);
}

TEST(KernelResourceLockTest, InvalidatingWakesEveryWaiterWithNotUsable) {
    tStatus status;
    KernelResourceLock lock(status);
    lock.acquire(status);
    std::atomic<int> refused{0};
    std::thread waiters[3];
    for (std::thread& waiter : waiters) {
        waiter = std::thread([&] {
            tStatus own;
            lock.acquire(own);
            if (own.code == errorKernelResourceLockNotUsable) {
                ++refused;
            }
        });
    }
    waitUntil([&] { return lock.waiting() == 3; });
    lock.invalidate();
    for (std::thread& waiter : waiters) {
        waiter.join();
    }
    EXPECT_EQ(refused, 3);
    EXPECT_FALSE(lock.usable());
    tStatus later;
    lock.acquire(later);
    EXPECT_EQ(later.code, errorKernelResourceLockNotUsable);
}

TEST(KernelResourceLockTest, DestroyingTheLockReleasesItsWaitersFirst) {
    tStatus status;
    auto lock = std::make_unique<KernelResourceLock>(status);
    lock->acquire(status);
    KernelResourceLock* shared = lock.get();
    std::atomic<int64_t> code{0};
    std::thread waiter([shared, &code] {
        tStatus own;
        shared->acquire(own);
        code = own.code;
    });
    waitUntil([&] { return lock->waiting() == 1; });
    lock.reset();
    waiter.join();
    EXPECT_EQ(code, errorKernelResourceLockNotUsable);
}

TEST(KernelResourceLockTest, AFailedStatusBuildsAnUnusableLock) {
    tStatus status = failed(-52000);
    KernelResourceLock lock(status);
    EXPECT_FALSE(lock.usable());
    tStatus own;
    lock.acquire(own);
    EXPECT_EQ(own.code, errorKernelResourceLockNotUsable);
}

TEST(KernelResourceLockTest, OperationsOnAFailedStatusDoNothing) {
    tStatus status;
    KernelResourceLock lock(status);
    tStatus failedStatus = failed(-5);
    lock.acquire(failedStatus);
    EXPECT_EQ(failedStatus.code, -5);
    // Still free: the failed acquire took nothing.
    lock.acquire(status);
    EXPECT_EQ(status.code, 0);
}

}  // namespace
}  // namespace sass
