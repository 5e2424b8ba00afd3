/*
 * Tests the reference counting, close waiting and locking of Session. CountedSession counts its
 * destructions so each test sees exactly when the last reference deleted the object, and Latch
 * lets threads start together. A "table" reference stands for the long-lived owner and "call"
 * references for operations in progress. waitUntilRefCountIsOne blocks the closing thread until
 * only one reference is left, after which that thread drops it.
 */
#include "atat/Session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <boost/smart_ptr/intrusive_ptr.hpp>
#include <boost/thread/lock_guard.hpp>

namespace atat {
namespace {

// Counts its destructions.
class CountedSession : public Session {
public:
    explicit CountedSession(std::atomic<int>& destroyed) : destroyed_(destroyed) {}
    ~CountedSession() override { ++destroyed_; }
    const char* getResourceName() override { return "PXI1Slot2"; }

private:
    // This refers to a counter owned by the test, which must outlive the session.
    std::atomic<int>& destroyed_;
};

// Lets threads wait until a number of others have arrived.
class Latch {
public:
    explicit Latch(int count) : count_(count) {}
    void countDown() {
        std::lock_guard<std::mutex> lock(mutex_);
        // Notification happens only when the count reaches zero; the predicate in wait also covers
        // threads that arrive after that.
        if (--count_ == 0) {
            arrived_.notify_all();
        }
    }
    void wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        arrived_.wait(lock, [this] { return count_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    int count_;
};

TEST(SessionTest, ReferenceCountsReturnTheNewCount) {
    std::atomic<int> destroyed{0};
    CountedSession session(destroyed);
    EXPECT_EQ(session.addRef(), 1);
    EXPECT_EQ(session.addRef(), 2);
    EXPECT_EQ(session.decRef(), 1);
    EXPECT_EQ(session.decRef(), 0);
    // decRef reaching zero does not delete the session here, which matters because this session
    // lives on the stack; deletion comes through the intrusive_ptr release path of the next test.
    EXPECT_EQ(destroyed.load(), 0);
}

TEST(SessionTest, TheLastReleaseDeletesTheSession) {
    std::atomic<int> destroyed{0};
    boost::intrusive_ptr<Session> table(new CountedSession(destroyed));
    boost::intrusive_ptr<Session> call = table;
    call.reset();
    EXPECT_EQ(destroyed.load(), 0);
    table.reset();
    EXPECT_EQ(destroyed.load(), 1);
}

TEST(SessionTest, WaitReturnsAtOnceForTheOnlyReference) {
    std::atomic<int> destroyed{0};
    boost::intrusive_ptr<Session> session(new CountedSession(destroyed));
    // The count is 1, so this must return at once instead of blocking.
    session->waitUntilRefCountIsOne();
    EXPECT_EQ(destroyed.load(), 0);
}

TEST(SessionTest, CloseWaitsForTheCallInProgress) {
    std::atomic<int> destroyed{0};
    Session* session = new CountedSession(destroyed);
    // With call below, the count is 2, so the closer's wait cannot return until call is reset.
    intrusive_ptr_add_ref(session);  // the table's reference
    boost::intrusive_ptr<Session> call(session);

    Latch closing(1);
    std::atomic<bool> callEnded{false};
    std::atomic<bool> waitReturned{false};
    bool callEndedBeforeReturn = false;
    std::thread closer([&] {
        closing.countDown();
        session->waitUntilRefCountIsOne();
        // callEnded is set before call.reset, so reading false here would mean the wait returned
        // while the call still held its reference.
        callEndedBeforeReturn = callEnded.load();
        waitReturned = true;
        intrusive_ptr_release(session);
    });
    closing.wait();
    // The latch shows only that the closer has started, but the count stays 2 while call is held,
    // so the wait cannot have returned.
    EXPECT_FALSE(waitReturned.load());
    callEnded = true;
    call.reset();
    closer.join();
    EXPECT_TRUE(callEndedBeforeReturn);
    // The closer's release of the last reference deleted the session exactly once.
    EXPECT_EQ(destroyed.load(), 1);
}

TEST(SessionTest, CloseWaitsForEveryThreadWhileCallsComeAndGo) {
    constexpr int kCallers = 8;
    std::atomic<int> destroyed{0};
    Session* session = new CountedSession(destroyed);
    // Together with the kCallers copies made next, the count is 9 before any caller runs.
    intrusive_ptr_add_ref(session);

    // Each caller holds one reference from the start to its end and takes more meanwhile.
    std::vector<boost::intrusive_ptr<Session>> held(kCallers,
                                                    boost::intrusive_ptr<Session>(session));
    std::atomic<int> finished{0};
    // Callers and the closer wait for one another, so the wait begins while the callers are still
    // taking and dropping extra references.
    Latch started(kCallers + 1);
    std::vector<std::thread> callers;
    for (int i = 0; i < kCallers; ++i) {
        callers.emplace_back([&, i] {
            started.countDown();
            started.wait();
            for (int round = 0; round < 2000; ++round) {
                boost::intrusive_ptr<Session> call(session);
            }
            // finished is incremented before the held reference is dropped, so once the count is
            // back to 1, all 8 increments have happened.
            ++finished;
            held[i].reset();
        });
    }
    int finishedAtReturn = -1;
    std::thread closer([&] {
        started.countDown();
        session->waitUntilRefCountIsOne();
        finishedAtReturn = finished.load();
        intrusive_ptr_release(session);
    });
    for (std::thread& caller : callers) {
        caller.join();
    }
    closer.join();
    EXPECT_EQ(finishedAtReturn, kCallers);
    EXPECT_EQ(destroyed.load(), 1);
}

TEST(SessionTest, MutexSerialisesTheSessionsOperations) {
    std::atomic<int> destroyed{0};
    CountedSession session(destroyed);
    int counter = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int round = 0; round < 10000; ++round) {
                boost::lock_guard<boost::mutex> lock(session.mutex());
                // counter is a plain int, so it reaches 40000 only if the session's mutex keeps
                // the four threads apart.
                ++counter;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(counter, 40000);
}

}  // namespace
}  // namespace atat
