#include <atomic>
#include <future>
#include <memory>

#include <gtest/gtest.h>

#include "sysapi/DrainingQueue.h"
#include "sysapix/task/AutoTaskQueue.h"

namespace {

// A refresh task notifies a change, which posts again: when the expert stops meanwhile, that
// post must be dropped rather than wait for the drain that waits for the task.
TEST(AutoTaskQueueDetachTest, APostFromATaskThatRunsDuringTheDetachIsDropped) {
    std::promise<void> draining;
    std::shared_future<void> drainingStarted = draining.get_future().share();
    sysapix::AutoTaskQueue queue(std::make_unique<sysapix_test::DrainingQueue<1>>(draining));
    std::atomic<int> ran{0};
    queue.post(sysapix::makeTask([&queue, &ran, drainingStarted] {
        drainingStarted.wait();
        queue.post(sysapix::makeTask([&ran] { ran += 10; }));
        ++ran;
    }));
    queue.detach();
    EXPECT_EQ(ran, 1);

    queue.post(sysapix::makeTask([&ran] { ran += 10; }));
    EXPECT_EQ(ran, 1);
}

}  // namespace
