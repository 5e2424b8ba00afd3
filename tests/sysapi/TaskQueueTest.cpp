// The expert's task queues: copies of posted tasks run on named worker threads, a failing task
// does not end its worker, destruction runs what is pending and joins the workers, and a
// detached queue drops what comes later.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/Processes.h"
#include "sysapihost/ThreadNames.h"
#include "sysapix/HResultException.h"
#include "sysapix/task/AutoTaskQueue.h"
#include "sysapix/task/ThreadedTaskQueue.h"

namespace {

using kztest::eventually;
using sysapix::makeTask;

// The first 15 bytes of "kzswitch_sae::Worker", as the kernel keeps them.
constexpr char kWorkerThread[] = "kzswitch_sae::W";

long workerThreads() {
    const auto names = sysapihost::processThreadNames();
    return std::count(names.begin(), names.end(), kWorkerThread);
}

// What the tasks of one test share: how many ran, how many run right now (and the most at
// once), and a gate that holds them until it opens.
class Probe {
public:
    void run() {
        std::unique_lock<std::mutex> hold(mutex_);
        most_ = std::max(most_, ++running_);
        opened_.wait(hold, [this] { return open_; });
        --running_;
        ++ran_;
    }
    void open() {
        std::lock_guard<std::mutex> hold(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    int ran() {
        std::lock_guard<std::mutex> hold(mutex_);
        return ran_;
    }
    int running() {
        std::lock_guard<std::mutex> hold(mutex_);
        return running_;
    }
    int most() {
        std::lock_guard<std::mutex> hold(mutex_);
        return most_;
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
    int ran_ = 0;
    int running_ = 0;
    int most_ = 0;
};

sysapix::TaskHolder probeTask(Probe& probe) {
    return makeTask([&probe] { probe.run(); });
}

TEST(TaskQueueTest, AThrowingTaskLeavesItsWorkerRunningTheNextOne) {
    struct Unknown {};
    const std::vector<std::pair<const char*, std::function<void()>>> throws = {
        {"std::runtime_error", [] { throw std::runtime_error("task failed"); }},
        {"HResultException",
         [] { throw sysapix::FailException(SYSAPIX_SOURCE_LOCATION()); }},
        {"int", [] { throw 7; }},
        {"anything else", [] { throw Unknown(); }},
    };
    // One worker, so that the next task can only run on the worker that saw the throw.
    sysapix::ThreadedTaskQueue<1> queue;
    for (const auto& [kind, raise] : throws) {
        SCOPED_TRACE(kind);
        Probe probe;
        probe.open();
        queue.post(makeTask(raise));
        queue.post(probeTask(probe));
        EXPECT_TRUE(eventually([&] { return probe.ran() == 1; }));
    }
    EXPECT_EQ(workerThreads(), 1);
}

TEST(TaskQueueTest, TenTasksRunThreeAtATimeAndAllRun) {
    Probe probe;
    sysapix::ThreadedTaskQueue<3> queue;
    for (int task = 0; task < 10; ++task) {
        queue.post(probeTask(probe));
    }
    ASSERT_TRUE(eventually([&] { return probe.running() == 3; }));
    EXPECT_EQ(probe.ran(), 0);
    probe.open();
    EXPECT_TRUE(eventually([&] { return probe.ran() == 10; }));
    EXPECT_EQ(probe.most(), 3);
}

TEST(TaskQueueTest, DestroyingTheQueueRunsWhatIsPendingAndEndsItsWorkers) {
    Probe probe;
    auto queue = std::make_unique<sysapix::ThreadedTaskQueue<3>>();
    ASSERT_TRUE(eventually([] { return workerThreads() == 3; }));
    for (int task = 0; task < 10; ++task) {
        queue->post(probeTask(probe));
    }
    // Three tasks held by the gate, seven pending.
    ASSERT_TRUE(eventually([&] { return probe.running() == 3; }));
    probe.open();
    queue.reset();
    EXPECT_EQ(probe.ran(), 10);
    EXPECT_EQ(workerThreads(), 0);
}

TEST(TaskQueueTest, APostAfterTheDetachRunsNothing) {
    Probe probe;
    probe.open();
    sysapix::AutoTaskQueue queue(std::make_unique<sysapix::ThreadedTaskQueue<3>>());
    queue.post(probeTask(probe));
    queue.detach();
    EXPECT_EQ(probe.ran(), 1);
    EXPECT_EQ(workerThreads(), 0);

    EXPECT_NO_THROW(queue.post(probeTask(probe)));
    EXPECT_EQ(probe.ran(), 1);
    EXPECT_EQ(workerThreads(), 0);
}

// The caller's task is copied: what it holds stays the caller's, and the copy runs.
TEST(TaskQueueTest, TheQueueRunsACopyOfThePostedTask) {
    Probe probe;
    probe.open();
    auto shared = std::make_shared<int>(0);
    {
        sysapix::ThreadedTaskQueue<3> queue;
        const sysapix::TaskHolder holder = makeTask([&probe, shared] { probe.run(); });
        queue.post(holder);
        queue.post(sysapix::TaskHolder());  // no task: the null task runs
        EXPECT_GE(shared.use_count(), 2);
    }
    EXPECT_EQ(probe.ran(), 1);
    EXPECT_EQ(shared.use_count(), 1);
}

}  // namespace
