// The asynchronous notification handler: what it posts and when it posts nothing, and that its
// notifications reach the delivering handler on the workers one at a time and in posting order,
// while other tasks keep the remaining workers.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/Gate.h"
#include "support/Processes.h"
#include "sysapi/DrainingQueue.h"
#include "sysapi/HeldTaskQueue.h"
#include "sysapix/cache/AsyncNotificationHandler.h"
#include "sysapix/task/AutoTaskQueue.h"
#include "sysapix/task/ThreadedTaskQueue.h"

namespace {

using kztest::eventually;
using sysapix_test::HeldTaskQueue;
using Names = std::vector<std::string>;

struct Delivery {
    uint32_t kind;
    Names names;
    bool operator==(const Delivery& other) const {
        return kind == other.kind && names == other.names;
    }
};

// The handler at the end of the path: records what it is given, how many deliveries overlap,
// and can hold deliveries at a gate or fail the first one.
class RecordingTarget : public sysapix::NotificationHandler {
public:
    void notify(uint32_t kind, const std::string& name) override { notify(kind, Names{name}); }
    void notify(uint32_t kind, const Names& names) override {
        std::unique_lock<std::mutex> hold(mutex_);
        most_ = std::max(most_, ++inside_);
        hold.unlock();
        gate_.pass();
        if (pause_.count() > 0) {
            std::this_thread::sleep_for(pause_);
        }
        hold.lock();
        --inside_;
        if (failNext_) {
            failNext_ = false;
            throw Failure();
        }
        deliveries_.push_back(Delivery{kind, names});
    }
    bool hasSink() const override { return sink_; }

    struct Failure {};
    void setSink(bool sink) { sink_ = sink; }
    void failNext() { failNext_ = true; }
    void pauseEachDelivery(std::chrono::microseconds pause) { pause_ = pause; }
    kztest::Gate& gate() { return gate_; }
    std::vector<Delivery> deliveries() {
        std::lock_guard<std::mutex> hold(mutex_);
        return deliveries_;
    }
    size_t delivered() { return deliveries().size(); }
    int most() {
        std::lock_guard<std::mutex> hold(mutex_);
        return most_;
    }

private:
    std::mutex mutex_;
    kztest::Gate gate_;
    std::vector<Delivery> deliveries_;
    bool sink_ = true;
    bool failNext_ = false;
    int inside_ = 0;
    int most_ = 0;
    std::chrono::microseconds pause_{0};
};

TEST(AsyncNotificationHandlerTest, PostsOneTaskPerNotificationThatTheServiceCanReceive) {
    struct Case {
        const char* what;
        bool sink;
        Names names;
        size_t tasks;
    };
    const std::vector<Case> cases = {
        {"names and a sink", true, {"B", "A", "PCI:1-2"}, 1},
        {"no name", true, {}, 0},
        {"no sink", false, {"A"}, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        RecordingTarget target;
        target.setSink(test.sink);
        HeldTaskQueue queue;
        sysapix::AsyncNotificationHandler handler(&target, &queue);
        EXPECT_EQ(handler.hasSink(), test.sink);
        handler.notify(sysapix::kItemAdded, test.names);
        EXPECT_EQ(queue.tasks.size(), test.tasks);
        EXPECT_EQ(target.delivered(), 0u);  // never on the caller's thread
        queue.runAll();
        const std::vector<Delivery> expected =
            test.tasks == 0 ? std::vector<Delivery>{}
                            : std::vector<Delivery>{{sysapix::kItemAdded, test.names}};
        EXPECT_EQ(target.deliveries(), expected);
    }
}

TEST(AsyncNotificationHandlerTest, TheOneNameFormDeliversAOneNameList) {
    RecordingTarget target;
    HeldTaskQueue queue;
    sysapix::AsyncNotificationHandler handler(&target, &queue);
    handler.notify(sysapix::kItemChanged, std::string("A"));
    queue.runAll();
    EXPECT_EQ(target.deliveries(), (std::vector<Delivery>{{sysapix::kItemChanged, {"A"}}}));
}

// The posted tasks share what waits for delivery with the handler, so they may outlive it.
TEST(AsyncNotificationHandlerTest, TasksThatRunAfterTheHandlerWentStillDeliver) {
    RecordingTarget target;
    HeldTaskQueue queue;
    {
        sysapix::AsyncNotificationHandler handler(&target, &queue);
        handler.notify(sysapix::kItemAdded, Names{"A"});
        handler.notify(sysapix::kItemRemoved, Names{"A"});
    }
    queue.runAll();
    EXPECT_EQ(target.deliveries(), (std::vector<Delivery>{{sysapix::kItemAdded, {"A"}},
                                                          {sysapix::kItemRemoved, {"A"}}}));
}

TEST(AsyncNotificationHandlerTest, AFailedDeliveryIsDroppedAndTheNextOneGoesOut) {
    RecordingTarget target;
    sysapix::ThreadedTaskQueue<3> queue;
    sysapix::AsyncNotificationHandler handler(&target, &queue);
    target.failNext();
    handler.notify(sysapix::kItemAdded, Names{"A"});
    handler.notify(sysapix::kItemChanged, Names{"B"});
    ASSERT_TRUE(eventually([&] { return target.delivered() == 1; }));
    EXPECT_EQ(target.deliveries(), (std::vector<Delivery>{{sysapix::kItemChanged, {"B"}}}));
}

// Three workers would let a later notification overtake an earlier one; the service must see
// "added" and "removed" of one name in the order they happened.
TEST(AsyncNotificationHandlerTest, NotificationsArriveOneAtATimeInPostingOrder) {
    RecordingTarget target;
    target.pauseEachDelivery(std::chrono::microseconds(50));
    std::vector<Delivery> expected;
    {
        sysapix::ThreadedTaskQueue<3> queue;
        sysapix::AsyncNotificationHandler handler(&target, &queue);
        for (int round = 0; round < 200; ++round) {
            const Names name{"item" + std::to_string(round % 7)};
            handler.notify(sysapix::kItemAdded, name);
            handler.notify(sysapix::kItemRemoved, name);
            expected.push_back({sysapix::kItemAdded, name});
            expected.push_back({sysapix::kItemRemoved, name});
        }
    }  // the queue runs every pending task before it goes
    EXPECT_EQ(target.deliveries(), expected);
    EXPECT_EQ(target.most(), 1);
}

TEST(AsyncNotificationHandlerTest, OtherTasksRunWhileADeliveryIsHeld) {
    RecordingTarget target;
    sysapix::ThreadedTaskQueue<3> queue;
    sysapix::AsyncNotificationHandler handler(&target, &queue);
    target.gate().close();
    handler.notify(sysapix::kItemAdded, Names{"A"});
    ASSERT_TRUE(target.gate().waitUntilHolding(1));
    handler.notify(sysapix::kItemRemoved, Names{"A"});

    // Two refresh-like tasks on the two other workers, both at once.
    std::mutex mutex;
    std::condition_variable bothIn;
    int in = 0;
    bool together = false;
    auto meet = [&] {
        std::unique_lock<std::mutex> hold(mutex);
        ++in;
        bothIn.notify_all();
        together = bothIn.wait_for(hold, std::chrono::seconds(30), [&] { return in == 2; });
    };
    queue.post(sysapix::makeTask(meet));
    queue.post(sysapix::makeTask(meet));
    ASSERT_TRUE(eventually([&] {
        std::lock_guard<std::mutex> hold(mutex);
        return in == 2;
    }));
    EXPECT_TRUE(together);
    // The second notification waits for the first instead of taking a free worker.
    EXPECT_EQ(target.delivered(), 0u);

    target.gate().open();
    ASSERT_TRUE(eventually([&] { return target.delivered() == 2; }));
    EXPECT_EQ(target.deliveries(), (std::vector<Delivery>{{sysapix::kItemAdded, {"A"}},
                                                          {sysapix::kItemRemoved, {"A"}}}));
    EXPECT_EQ(target.most(), 1);
}

// A refresh task tells of a changed item while the expert is being torn down with a sink still
// registered (a second Initialize, or the final Release). Its post must not wait for the
// teardown, which waits for that very task.
TEST(AsyncNotificationHandlerTest, ANotificationFromATaskDuringTheDetachDoesNotHoldItUp) {
    RecordingTarget target;
    std::promise<void> draining;
    const std::shared_future<void> drainingStarted = draining.get_future().share();
    sysapix::AutoTaskQueue queue(std::make_unique<sysapix_test::DrainingQueue<3>>(draining));
    sysapix::AsyncNotificationHandler handler(&target, &queue);

    // The task notifies only once the teardown has taken the workers and waits for them.
    queue.post(sysapix::makeTask([&handler, drainingStarted] {
        drainingStarted.wait();
        handler.notify(sysapix::kItemChanged, std::string("A"));
    }));
    std::atomic<bool> detached{false};
    std::thread teardown([&] {
        queue.detach();
        detached = true;
    });
    if (!eventually([&] { return detached.load(); })) {
        // The worker and the teardown wait for each other; nothing can be unwound.
        std::fprintf(stderr, "the detach waits for a task that waits for the detach\n");
        std::_Exit(1);
    }
    teardown.join();
    // Posted after the detach, so dropped.
    EXPECT_EQ(target.delivered(), 0u);
}

}  // namespace
