// The engine's session lock: re-entrant per thread, waited for by other threads, and broken by
// disposal.
#include <thread>
#include <vector>

#include "EngineFixture.h"

namespace {

using ivitest::EngineTest;

// Spins, yielding the processor, until exactly count threads are waiting for the lock; the tests
// call it so that what they check next happens while the other thread is known to be blocked, not
// merely started.
void waitForWaiters(ViSession vi, ViInt32 count) {
    while (ivistandin_lockWaiters(vi) != count) {
        std::this_thread::yield();
    }
}

// Three levels taken by one thread need three unlocks: the waiting thread stays blocked through
// the first two and gets in only on the third, and it then sees a depth of 1, its own level, not
// what the first thread held.
TEST_F(EngineTest, NestedLocksMakeAnotherThreadWaitUntilTheLastUnlock) {
    for (int level = 0; level < 3; ++level) {
        ASSERT_EQ(VI_SUCCESS, Ivi_LockSession(vi, VI_NULL));
    }
    EXPECT_EQ(3, ivistandin_lockDepth(vi));

    // These start at values no lock call gives, so a thread body that never ran fails the checks
    // below.
    ViStatus otherLock = -1;
    ViInt32 depthSeenByOther = -1;
    std::thread other([&] {
        otherLock = Ivi_LockSession(vi, VI_NULL);
        depthSeenByOther = ivistandin_lockDepth(vi);
        Ivi_UnlockSession(vi, VI_NULL);
    });
    waitForWaiters(vi, 1);
    ASSERT_EQ(VI_SUCCESS, Ivi_UnlockSession(vi, VI_NULL));
    ASSERT_EQ(VI_SUCCESS, Ivi_UnlockSession(vi, VI_NULL));
    // One level is still held: the other thread cannot have the lock yet.
    EXPECT_EQ(1, ivistandin_lockWaiters(vi));
    EXPECT_EQ(1, ivistandin_lockDepth(vi));
    ASSERT_EQ(VI_SUCCESS, Ivi_UnlockSession(vi, VI_NULL));
    other.join();

    EXPECT_EQ(VI_SUCCESS, otherLock);
    EXPECT_EQ(1, depthSeenByOther);
    // After the other thread's own unlock the lock is free again, with no level left over from
    // either thread.
    EXPECT_EQ(0, ivistandin_lockDepth(vi));
    // A thread that holds no level cannot release one.
    EXPECT_EQ(IVISTANDIN_ERROR_BAD_PARAMETER, Ivi_UnlockSession(vi, VI_NULL));
}

// Disposing while the lock is held and another thread waits for it wakes the waiter with
// INVALID_SESSION instead of handing it the lock; afterwards locking and unlocking are both
// refused.
TEST_F(EngineTest, DisposeWakesAThreadWaitingForTheLock) {
    ASSERT_EQ(VI_SUCCESS, Ivi_LockSession(vi, VI_NULL));
    // Starts as success, so the check at the end passes only if the waiter's call really returned
    // the error.
    ViStatus otherLock = VI_SUCCESS;
    std::thread other([&] { otherLock = Ivi_LockSession(vi, VI_NULL); });
    waitForWaiters(vi, 1);

    ASSERT_EQ(VI_SUCCESS, Ivi_Dispose(vi));
    other.join();

    EXPECT_EQ(IVISTANDIN_ERROR_INVALID_SESSION, otherLock);
    EXPECT_EQ(IVISTANDIN_ERROR_INVALID_SESSION, Ivi_LockSession(vi, VI_NULL));
    EXPECT_EQ(IVISTANDIN_ERROR_INVALID_SESSION, Ivi_UnlockSession(vi, VI_NULL));
}

// Four threads take the lock 2000 times each; a thread entering while another is inside finds
// inside nonzero and counts an overlap, and a lost wake-up would leave a thread blocked so that
// the joins never return.
TEST_F(EngineTest, ThreadsTakingTurnsNeverHoldTheLockTogetherAndNeverSleepThrough) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    int inside = 0;
    int overlaps = 0;
    long turns = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                // A failed lock ends this thread early, which shows up as fewer than 8000 turns.
                if (Ivi_LockSession(vi, VI_NULL) != VI_SUCCESS) {
                    return;
                }
                // Plain variables: only the lock keeps these writes apart.
                overlaps += inside++ != 0 ? 1 : 0;
                ++turns;
                // Yielding on rounds 0, 64, 128 and so on while holding the lock gives the other
                // threads a chance to try entering mid-turn.
                if (round % 64 == 0) {
                    std::this_thread::yield();
                }
                --inside;
                Ivi_UnlockSession(vi, VI_NULL);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(0, overlaps);
    EXPECT_EQ(long{kThreads} * kRounds, turns);
    EXPECT_EQ(0, ivistandin_lockDepth(vi));
    EXPECT_EQ(0, ivistandin_lockWaiters(vi));
}

// With a caller-has-lock flag, locking and unlocking depend on the flag: a lock with the flag
// already VI_TRUE adds no level, and an unlock with it already VI_FALSE succeeds without releasing
// anything, unlike an unlock with VI_NULL.
TEST_F(EngineTest, CallerHasLockFlagMakesRepeatedLocksAndUnlocksDoNothing) {
    ViBoolean hasLock = VI_FALSE;
    ASSERT_EQ(VI_SUCCESS, Ivi_LockSession(vi, &hasLock));
    EXPECT_EQ(VI_TRUE, hasLock);
    ASSERT_EQ(VI_SUCCESS, Ivi_LockSession(vi, &hasLock));
    EXPECT_EQ(1, ivistandin_lockDepth(vi));

    ASSERT_EQ(VI_SUCCESS, Ivi_UnlockSession(vi, &hasLock));
    EXPECT_EQ(VI_FALSE, hasLock);
    EXPECT_EQ(0, ivistandin_lockDepth(vi));
    // Already released by this caller: nothing to do, and no complaint.
    EXPECT_EQ(VI_SUCCESS, Ivi_UnlockSession(vi, &hasLock));
    EXPECT_EQ(0, ivistandin_lockDepth(vi));
}

// Written by relockingRead so the test can see the lock depth from inside the callback; -1 until
// the callback runs.
ViInt32 depthInCallback = -1;

// Read callback that takes the lock again, records the depth, sets 42 and returns the unlock's
// status, so a failed unlock would fail the attribute read.
ViStatus relockingRead(ViSession vi, ViSession, ViConstString, ViAttr, ViInt32* value) {
    const ViStatus locked = Ivi_LockSession(vi, VI_NULL);
    if (locked != VI_SUCCESS) {
        return locked;
    }
    depthInCallback = ivistandin_lockDepth(vi);
    *value = 42;
    return Ivi_UnlockSession(vi, VI_NULL);
}

// The read completes instead of deadlocking because the lock is re-entrant for the thread holding
// it, and the engine call adds a level of its own between the caller's and the callback's.
TEST_F(EngineTest, ReadCallbackThatLocksItsSessionAgainCompletes) {
    ASSERT_EQ(VI_SUCCESS, Ivi_AddAttributeViInt32(vi, 1150100, "RELOCKING", 0, 0, relockingRead,
                                                  nullptr, nullptr));
    // As a driver export does: hold the lock around the engine call.
    ASSERT_EQ(VI_SUCCESS, Ivi_LockSession(vi, VI_NULL));
    ViInt32 value = 0;
    EXPECT_EQ(VI_SUCCESS, Ivi_GetAttributeViInt32(vi, VI_NULL, 1150100, 0, &value));
    ASSERT_EQ(VI_SUCCESS, Ivi_UnlockSession(vi, VI_NULL));

    EXPECT_EQ(42, value);
    // The export's level, the engine call's own and the callback's.
    EXPECT_EQ(3, depthInCallback);
    EXPECT_EQ(0, ivistandin_lockDepth(vi));
}

}  // namespace
