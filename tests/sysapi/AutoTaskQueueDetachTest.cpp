#include <atomic>
#include <future>
#include <memory>

#include <gtest/gtest.h>

#include "sysapix/task/AutoTaskQueue.h"
#include "sysapix/task/ThreadedTaskQueue.h"

namespace {

// An inner queue with one worker that tells when its deletion, which runs what is pending,
// begins.
class DrainingQueue : public sysapix::TaskQueue {
public:
    explicit DrainingQueue(std::promise<void>& draining) : draining_(draining) {}
    ~DrainingQueue() override {
        draining_.set_value();
        worker_.reset();
    }
    void post(const sysapix::TaskHolder& holder) override { worker_->post(holder); }

private:
    std::promise<void>& draining_;
    std::unique_ptr<sysapix::ThreadedTaskQueue<1>> worker_ =
        std::make_unique<sysapix::ThreadedTaskQueue<1>>();
};

// A refresh task notifies a change, which posts again: when the expert stops meanwhile, that
// post must be dropped rather than wait for the drain that waits for the task.
TEST(AutoTaskQueueDetachTest, APostFromATaskThatRunsDuringTheDetachIsDropped) {
    std::promise<void> draining;
    std::shared_future<void> drainingStarted = draining.get_future().share();
    sysapix::AutoTaskQueue queue(std::make_unique<DrainingQueue>(draining));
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
