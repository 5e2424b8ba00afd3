/*
 * Tests AutoSwitchStateBufferLock against FakeSwitchProxy, with SleepRecordingClock standing in
 * for time. The constructor sends lock or lockForReset and resends busy (tryAgain) answers: three
 * resends at once, then after pauses that start at 100 µs and double up to 50 ms, until the retry
 * limit is spent. appendCommands and commit only queue locally. Release, or else the destructor,
 * sends exactly one executeCommandsAndUnlock carrying the queued words and the last commit flag.
 * Failures are raised with component "kzhx6".
 */
#include "sass/kernelResourceLock/AutoSwitchStateBufferLock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "FakeSwitchProxy.h"
#include "kzvold/StatusCodes.h"
#include "sass/utility/ErrorCodes.h"
#include "support/RaisedError.h"

namespace sass {
namespace {

using nKZVOLDS100::kzvolderr_tryAgain;
using Requests = std::vector<std::string>;

// Widened to int64_t so they compare directly with RaisedError::code and fill the fake's int64_t
// answer scripts.
constexpr int64_t kResourceNotFound = nKZVOLDS100::kzvolderr_resourceNotFound;
constexpr int64_t kIoError = nKZVOLDS100::kzvolderr_ioError;

using Duration = std::chrono::steady_clock::duration;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// A clock that moves only when slept on, recording every pause.
class SleepRecordingClock : public BusyRetryClockInterface {
public:
    // Time is the zero epoch plus everything slept so far, so it advances only through sleepFor.
    // That makes the lock's retry deadline fully deterministic.
    std::chrono::steady_clock::time_point now() override {
        return std::chrono::steady_clock::time_point{} + slept;
    }
    void sleepFor(Duration pause) override {
        pauses.push_back(pause);
        slept += pause;
    }

    Duration slept{};
    std::vector<Duration> pauses;
};

// One hand-off scenario: what the operation does to the held lock, and the words and commit flag
// the single unlock must then carry.
struct HandOffCase {
    const char* name;
    std::function<void(AutoSwitchStateBufferLock&)> operation;
    std::vector<uint32_t> words;
    bool commit;
};

class HandOffTest : public testing::TestWithParam<HandOffCase> {};

// The same hand-off whether the operation releases the lock or leaves it to the destructor.
TEST_P(HandOffTest, TheUnlockCarriesTheQueueAndTheLastFlag) {
    // Each case runs twice, with a fresh proxy each time so its request log starts empty.
    for (const bool release : {true, false}) {
        SCOPED_TRACE(release ? "released" : "destroyed");
        kztest::FakeSwitchProxy proxy;
        {
            AutoSwitchStateBufferLock lock(&proxy, false);
            GetParam().operation(lock);
            // Appending and committing stay local: until release, the driver has seen only the
            // lock request.
            EXPECT_EQ(proxy.requests, Requests{"lock"});
            if (release) {
                lock.release();
                EXPECT_TRUE(lock.released());
            }
        }
        EXPECT_EQ(proxy.requests, (Requests{"lock", "unlock"}));
        ASSERT_EQ(proxy.unlocks.size(), 1u);
        const kztest::FakeSwitchProxy::Unlock& unlock = proxy.unlocks[0];
        EXPECT_EQ(unlock.words, GetParam().words);
        EXPECT_EQ(unlock.count, GetParam().words.size());
        // An empty queue is handed over as a null pointer with count 0, not as a pointer to
        // nothing.
        EXPECT_EQ(unlock.first == nullptr, GetParam().words.empty());
        EXPECT_EQ(unlock.commit, GetParam().commit);
    }
}

// The commit flag is the last thing that happened. Any append after commit, even an empty one,
// turns the flag back to false, and the words queued so far are still sent.
INSTANTIATE_TEST_SUITE_P(
    Sequences, HandOffTest,
    testing::Values(HandOffCase{"NothingQueued", [](AutoSwitchStateBufferLock&) {}, {}, false},
                    HandOffCase{"CommitWithoutWords",
                                [](AutoSwitchStateBufferLock& lock) { lock.commit(); },
                                {},
                                true},
                    HandOffCase{"WordsWithoutCommit",
                                [](AutoSwitchStateBufferLock& lock) {
                                    lock.appendCommands({1, 2});
                                },
                                {1, 2},
                                false},
                    HandOffCase{"WordsThenCommit",
                                [](AutoSwitchStateBufferLock& lock) {
                                    lock.appendCommands({1, 2});
                                    lock.appendCommands({3});
                                    lock.commit();
                                },
                                {1, 2, 3},
                                true},
                    HandOffCase{"AppendingAfterCommitWithdrawsIt",
                                [](AutoSwitchStateBufferLock& lock) {
                                    lock.appendCommands({1});
                                    lock.commit();
                                    lock.appendCommands({2});
                                },
                                {1, 2},
                                false},
                    HandOffCase{"EvenAnEmptyAppendWithdrawsIt",
                                [](AutoSwitchStateBufferLock& lock) {
                                    lock.commit();
                                    lock.appendCommands({});
                                },
                                {},
                                false}),
    [](const testing::TestParamInfo<HandOffCase>& info) { return std::string(info.param.name); });

// The true argument selects the reset form of the lock request; release still goes through the
// ordinary unlock.
TEST(AutoSwitchStateBufferLockTest, TheResetFormSendsLockForReset) {
    kztest::FakeSwitchProxy proxy;
    { AutoSwitchStateBufferLock lock(&proxy, true); }
    EXPECT_EQ(proxy.requests, (Requests{"lockForReset", "unlock"}));
}

// Two busy answers use two of the three immediate resends, so three lock requests are sent and no
// pause is needed.
TEST(AutoSwitchStateBufferLockTest, BusyLockAnswersAreSentAgainAtOnce) {
    kztest::FakeSwitchProxy proxy;
    proxy.lockAnswers = {kzvolderr_tryAgain, kzvolderr_tryAgain};
    { AutoSwitchStateBufferLock lock(&proxy, false); }
    EXPECT_EQ(proxy.requests, (Requests{"lock", "lock", "lock", "unlock"}));
}

TEST(AutoSwitchStateBufferLockTest, AnotherLockFailureIsRaisedAndNoUnlockIsSent) {
    kztest::FakeSwitchProxy proxy;
    proxy.lockAnswers = {kResourceNotFound};
    const kztest::RaisedError error =
        kztest::raisedBy([&] { AutoSwitchStateBufferLock lock(&proxy, false); });
    EXPECT_EQ(error.code, kResourceNotFound);
    EXPECT_EQ(error.component, "kzhx6");
    EXPECT_EQ(proxy.requests, Requests{"lock"});
}

// Eight busy answers give nine lock requests. Resends 1–3 go out at once; resends 4–8 each follow
// a pause of 100, 200, 400, 800 and 1600 µs, so 3100 µs are slept in all.
TEST(AutoSwitchStateBufferLockTest, ALongerBusySpellIsWaitedOutWithDoublingPauses) {
    kztest::FakeSwitchProxy proxy;
    proxy.lockAnswers.assign(8, kzvolderr_tryAgain);
    SleepRecordingClock clock;
    {
        AutoSwitchStateBufferLock lock(&proxy, false, kSwitchStateBusyRetryLimit, clock);
    }
    EXPECT_EQ(proxy.count("lock"), 9u);
    EXPECT_EQ(proxy.count("unlock"), 1u);
    // Three resends at once, then pauses from the first one up.
    const std::vector<Duration> expected = {microseconds(100), microseconds(200),
                                            microseconds(400), microseconds(800),
                                            microseconds(1600)};
    EXPECT_EQ(clock.pauses, expected);
}

// A driver that stays busy for the whole limit, on the lock and on the unlock.
struct EndlessBusyCase {
    const char* name;
    bool unlock;
};

class EndlessBusyTest : public testing::TestWithParam<EndlessBusyCase> {};

// In the "Unlock" case the lock is granted, and it is the unlock sent by release that stays busy.
// Both cases raise tryAgain once the limit is spent.
TEST_P(EndlessBusyTest, IsAskedAfterPausesUpToTheLongestUntilTheLimitAndThenRaised) {
    kztest::FakeSwitchProxy proxy;
    const char* request = GetParam().unlock ? "unlock" : "lock";
    (GetParam().unlock ? proxy.unlockDefault : proxy.lockDefault) = kzvolderr_tryAgain;
    SleepRecordingClock clock;

    const kztest::RaisedError error = kztest::raisedBy([&] {
        AutoSwitchStateBufferLock lock(&proxy, false, kSwitchStateBusyRetryLimit, clock);
        lock.commit();
        lock.release();
    });

    EXPECT_EQ(error.code, kzvolderr_tryAgain);
    EXPECT_EQ(clock.slept, kSwitchStateBusyRetryLimit);
    // Every resend but the three immediate ones follows a pause.
    ASSERT_GE(clock.pauses.size(), 2u);
    // The count is the first request, plus three immediate resends, plus one resend after each
    // pause.
    EXPECT_EQ(proxy.count(request), clock.pauses.size() + 4);
    EXPECT_EQ(clock.pauses.front(), Duration(microseconds(100)));
    // The last pause is left out because it is cut short so that the total slept lands exactly on
    // the limit.
    for (size_t at = 1; at + 1 < clock.pauses.size(); ++at) {
        EXPECT_EQ(clock.pauses[at],
                  std::min<Duration>(2 * clock.pauses[at - 1], milliseconds(50)))
            << at;
    }
    // The last pause ends at the limit.
    EXPECT_GT(clock.pauses.back(), Duration::zero());
    EXPECT_LE(clock.pauses.back(), Duration(milliseconds(50)));
}

INSTANTIATE_TEST_SUITE_P(Requests, EndlessBusyTest,
                         testing::Values(EndlessBusyCase{"Lock", false},
                                         EndlessBusyCase{"Unlock", true}),
                         [](const testing::TestParamInfo<EndlessBusyCase>& info) {
                             return std::string(info.param.name);
                         });

// A zero retry duration leaves no time even for the immediate resends, so the first busy answer is
// raised and no unlock follows.
TEST(AutoSwitchStateBufferLockTest, WithoutRetryTimeOneBusyAnswerIsFinal) {
    kztest::FakeSwitchProxy proxy;
    proxy.lockDefault = kzvolderr_tryAgain;
    EXPECT_EQ(kztest::raisedBy([&] {
                  AutoSwitchStateBufferLock lock(&proxy, true,
                                                 std::chrono::steady_clock::duration::zero());
              }).code,
              kzvolderr_tryAgain);
    EXPECT_EQ(proxy.requests, Requests{"lockForReset"});
}

// The queued words and the commit flag survive busy unlock answers: each of the three sends
// carries {7, 8} with commit set.
TEST(AutoSwitchStateBufferLockTest, AnInterruptedUnlockIsSentAgainWithTheSameWords) {
    kztest::FakeSwitchProxy proxy;
    proxy.unlockAnswers = {kzvolderr_tryAgain, kzvolderr_tryAgain};
    AutoSwitchStateBufferLock lock(&proxy, false);
    lock.appendCommands({7, 8});
    lock.commit();
    lock.release();
    ASSERT_EQ(proxy.unlocks.size(), 3u);
    for (const auto& unlock : proxy.unlocks) {
        EXPECT_EQ(unlock.words, (std::vector<uint32_t>{7, 8}));
        EXPECT_TRUE(unlock.commit);
    }
}

// No operation ran, so the destructor's unlock is resent after a busy answer just as release's is.
TEST(AutoSwitchStateBufferLockTest, TheDestructorAlsoResendsAnInterruptedUnlock) {
    kztest::FakeSwitchProxy proxy;
    proxy.unlockAnswers = {kzvolderr_tryAgain};
    { AutoSwitchStateBufferLock lock(&proxy, false); }
    EXPECT_EQ(proxy.count("unlock"), 2u);
}

// ioError is not a busy answer, so it is raised after the single send with no resend.
TEST(AutoSwitchStateBufferLockTest, AFailedCommitIsRaisedAfterTheOneUnlock) {
    kztest::FakeSwitchProxy proxy;
    proxy.unlockAnswers = {kIoError};
    const kztest::RaisedError error = kztest::raisedBy([&] {
        AutoSwitchStateBufferLock lock(&proxy, false);
        lock.appendCommands({1});
        lock.commit();
        lock.release();
    });
    EXPECT_EQ(error.code, kIoError);
    EXPECT_EQ(error.component, "kzhx6");
    // Neither a second release nor the destructor sends another unlock.
    EXPECT_EQ(proxy.requests, (Requests{"lock", "unlock"}));
}

TEST(AutoSwitchStateBufferLockTest, OnlyTheFirstReleaseSends) {
    kztest::FakeSwitchProxy proxy;
    {
        AutoSwitchStateBufferLock lock(&proxy, false);
        lock.release();
        // The lock is already released, so this call sends nothing.
        lock.release();
        // Words queued now could never reach the driver.
        EXPECT_EQ(kztest::raisedBy([&] { lock.appendCommands({1}); }).code,
                  nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly);
    }
    EXPECT_EQ(proxy.requests, (Requests{"lock", "unlock"}));
}

TEST(AutoSwitchStateBufferLockTest, AnOperationThatFailsIsReleasedWithoutCommitByTheDestructor) {
    kztest::FakeSwitchProxy proxy;
    proxy.unlockAnswers = {kIoError};
    // The unlock's own failure is dropped; the operation's error is the one that propagates.
    EXPECT_THROW(
        {
            AutoSwitchStateBufferLock lock(&proxy, false);
            lock.appendCommands({1});
            throw std::runtime_error("operation failed");
        },
        std::runtime_error);
    // The words still reach the driver, but commit() was never called, so the destructor's unlock
    // carries false.
    ASSERT_EQ(proxy.unlocks.size(), 1u);
    EXPECT_FALSE(proxy.unlocks[0].commit);
    EXPECT_EQ(proxy.unlocks[0].words, std::vector<uint32_t>{1});
}

// The null check comes before any request, and the raised error's ordered data names the argument
// "proxy".
TEST(AutoSwitchStateBufferLockTest, ANullProxyIsRefused) {
    const kztest::RaisedError error =
        kztest::raisedBy([] { AutoSwitchStateBufferLock lock(nullptr, false); });
    EXPECT_EQ(error.code, errorNullPointer);
    EXPECT_EQ(error.orderedData, "[" + kztest::commentEntry("Variable name: proxy") + "]");
}

// The word count passed to executeCommandsAndUnlock is a uint32_t. The largest 32-bit value passes
// through unchanged; 2^32 is refused as an internal fault.
TEST(WordCountTest, QueuesBeyondThirtyTwoBitsAreRefused) {
    EXPECT_EQ(narrowWordCount(0xFFFFFFFFu), 0xFFFFFFFFu);
    const kztest::RaisedError error = kztest::raisedBy([] { narrowWordCount(1ull << 32); });
    EXPECT_EQ(error.code, nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly);
    EXPECT_EQ(error.component, "kzhx6");
}

}  // namespace
}  // namespace sass
