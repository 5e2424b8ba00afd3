// The event-notification thread: each change set becomes item-cache posts and service
// notifications, kind by kind, with tokens shown as item names; the post comes before its
// notification; nothing is posted without a sink; a failing pass leaves the thread serving; and
// through the worker threads the service sees every notification in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kzjsonconfig/ConfigurationData.h"
#include "kzjsonconfig_sae/systemAPIExpert/EventNotificationHandler.h"
#include "support/Processes.h"
#include "sysapihost/ThreadNames.h"
#include "sysapix/cache/AsyncNotificationHandler.h"
#include "sysapix/task/AutoTaskQueue.h"
#include "sysapix/task/ThreadedTaskQueue.h"

namespace kzjsonconfig_sae {
namespace {

using kztest::eventually;
using ChangeSet = kzjsonconfig::SynchronizedConfigurationInterface::ChangeSet;
using Names = std::vector<std::string>;

// What reached the cache ("post") and the service ("notify"), in the order it happened.
struct Event {
    std::string where;
    uint32_t kind;
    Names names;
    bool operator==(const Event& other) const {
        return where == other.where && kind == other.kind && names == other.names;
    }
};

// Shared by the cache and the service's end; its lock lets the event thread and the worker threads
// add entries while the test reads them.
class Journal {
public:
    void add(Event event) {
        std::lock_guard<std::mutex> hold(mutex_);
        events_.push_back(std::move(event));
    }
    std::vector<Event> events() {
        std::lock_guard<std::mutex> hold(mutex_);
        return events_;
    }
    // Takes a locked copy through events() and filters that copy, so the filtering runs without
    // holding the lock.
    std::vector<Event> events(const std::string& where) {
        std::vector<Event> found;
        for (const Event& event : events()) {
            if (event.where == where) {
                found.push_back(event);
            }
        }
        return found;
    }
    size_t count(const std::string& where) { return events(where).size(); }

private:
    std::mutex mutex_;
    std::vector<Event> events_;
};

// A shared configuration whose change sets the test hands out one by one.
class ScriptedConfiguration : public kzjsonconfig::SynchronizedConfigurationInterface {
public:
    // Wakes the event thread if it is blocked in waitForChanges.
    void push(ChangeSet changes) {
        std::lock_guard<std::mutex> hold(mutex_);
        waiting_.push_back(std::move(changes));
        changed_.notify_all();
    }
    // Clears the output first, so a false return leaves an empty change set. The stop is checked
    // before the queue, so once stopped, change sets still waiting are never handed out.
    bool waitForChanges(ChangeSet& changes) override {
        std::unique_lock<std::mutex> hold(mutex_);
        changes.clear();
        changed_.wait(hold, [this] { return stopped_ || !waiting_.empty(); });
        if (stopped_) {
            return false;
        }
        changes = std::move(waiting_.front());
        waiting_.pop_front();
        return true;
    }
    void requestUpdate() override {}
    void stop() override {
        std::lock_guard<std::mutex> hold(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }
    std::unique_ptr<kzjsonconfig::ConfigurationData> snapshot() override { return nullptr; }
    void update(const kzjsonconfig::ConfigurationData&) override {}

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<ChangeSet> waiting_;
    bool stopped_ = false;
};

// Records the posts; the next post can be made to throw.
class RecordingCache : public sysapix::ItemCacheInterface {
public:
    explicit RecordingCache(Journal& journal) : journal_(journal) {}

    void onChanges(uint32_t kind, const Names& names) override {
        // The failing action is moved out and reset before it runs, so only one post fails; it
        // throws before the journal entry, so the failing post is never recorded.
        if (raise_) {
            auto raise = std::move(raise_);
            raise_ = nullptr;
            raise();
        }
        journal_.add({"post", kind, names});
    }
    void raiseNext(std::function<void()> raise) { raise_ = std::move(raise); }

    void refresh() override {}
    void getItemNames(Names&) override {}
    bool isEmpty() override { return true; }
    sysapix::SharedPtrHelper<sysapix::Item>* getItem(const std::string&) override {
        return nullptr;
    }
    bool contains(const std::string&) override { return false; }
    std::vector<sysapix::SharedPtrHelper<sysapix::Item>*> getItems() override { return {}; }
    void addItems(const Names&) override {}
    void addItem(const std::string&) override {}
    void changeItems(const Names&) override {}
    void changeItem(const std::string&) override {}
    void removeItems(const Names&) override {}
    void removeItem(const std::string&) override {}
    // A single name goes through onChanges, so it is recorded and can fail just like a list.
    void onChange(uint32_t kind, const std::string& name) override { onChanges(kind, {name}); }

private:
    Journal& journal_;
    std::function<void()> raise_;
};

// The service's end: records what a worker delivers, with a short pause that lets a later
// delivery overtake an earlier one if they were run side by side.
class RecordingTarget : public sysapix::NotificationHandler {
public:
    explicit RecordingTarget(Journal& journal) : journal_(journal) {}
    void notify(uint32_t kind, const std::string& name) override { notify(kind, Names{name}); }
    void notify(uint32_t kind, const Names& names) override {
        // Latches false as soon as any delivery runs on a thread not named "kzswitch_sae::W";
        // later deliveries on workers cannot set it back.
        onWorker_ = onWorker_ && sysapihost::currentThreadName() == "kzswitch_sae::W";
        std::this_thread::sleep_for(std::chrono::microseconds(20));
        journal_.add({"notify", kind, names});
    }
    // Tests turn sink off to check that no task is posted while the service has no sink.
    bool hasSink() const override { return sink; }
    bool onWorker() const { return onWorker_; }

    std::atomic<bool> sink{true};

private:
    Journal& journal_;
    std::atomic<bool> onWorker_{true};
};

// Counts the tasks posted and passes them on.
class CountingQueue : public sysapix::TaskQueue {
public:
    // Wraps the real queue so a test can see how many tasks the asynchronous handler posted.
    explicit CountingQueue(sysapix::TaskQueue& inner) : inner_(inner) {}
    void post(const sysapix::TaskHolder& holder) override {
        ++posts;
        inner_.post(holder);
    }
    std::atomic<int> posts{0};

private:
    sysapix::TaskQueue& inner_;
};

// The expert's notification path from the shared configuration to the service's handler,
// with the event thread running.
class EventNotificationHandlerTest : public ::testing::Test {
protected:
    // Members are built in declaration order, each after what it refers to: cache_ and target_
    // after journal_, counting_ after queue_, async_ after target_ and counting_, and thread_
    // last.
    EventNotificationHandlerTest()
        : cache_(journal_),
          target_(journal_),
          queue_(std::make_unique<sysapix::ThreadedTaskQueue<3>>()),
          counting_(queue_),
          async_(&target_, &counting_),
          thread_(&configuration_, &cache_, &async_) {}

    // Stopping the configuration makes the event thread's wait return false, so join can finish;
    // the queue is detached only after the thread that posts into it has ended.
    ~EventNotificationHandlerTest() override {
        configuration_.stop();
        thread_.join();
        queue_.detach();
    }

    void start() {
        nKZVOLDS100::tStatus status;
        // start reports a failure through status, not by throwing, so the status is checked here.
        thread_.start(status);
        ASSERT_FALSE(status.isError());
    }

    Journal journal_;
    ScriptedConfiguration configuration_;
    RecordingCache cache_;
    RecordingTarget target_;
    sysapix::AutoTaskQueue queue_;
    CountingQueue counting_;
    sysapix::AsyncNotificationHandler async_;
    EventNotificationHandler thread_;
};

TEST_F(EventNotificationHandlerTest, AChangeSetIsPostedAndNotifiedKindByKind) {
    start();
    // Kind 3 is pushed first, yet the expected posts and notifications below take kind 1 first,
    // that is in ascending kind.
    configuration_.push({{3, {"C"}}, {1, {"A", "B"}}});
    // Notifications come from worker threads, so the test waits for both instead of reading at
    // once.
    ASSERT_TRUE(eventually([&] { return journal_.count("notify") == 2; }));

    const std::vector<Event> posts = {{"post", 1, {"A", "B"}}, {"post", 3, {"C"}}};
    const std::vector<Event> notifications = {{"notify", 1, {"A", "B"}}, {"notify", 3, {"C"}}};
    EXPECT_EQ(journal_.events("post"), posts);
    EXPECT_EQ(journal_.events("notify"), notifications);
    // Each kind reaches the cache before the service hears of it.
    const std::vector<Event> all = journal_.events();
    // Both finds search the same vector, so comparing the iterators compares positions: each post
    // must come earlier than its notification.
    for (size_t kind = 0; kind < posts.size(); ++kind) {
        const auto post = std::find(all.begin(), all.end(), posts[kind]);
        const auto notification = std::find(all.begin(), all.end(), notifications[kind]);
        EXPECT_LT(post, notification);
    }
    EXPECT_TRUE(target_.onWorker());
}

TEST_F(EventNotificationHandlerTest, TokensReachTheCacheAndTheServiceAsItemNames) {
    start();
    // Only the first slash after an upper-case "PCI:" or "USB:" becomes a hyphen: "USB:3/4" turns
    // into "USB:3-4", while "pci:1/2", the UUID and "PCI:none" pass unchanged.
    const Names tokens = {"PCI:1093:7c4a/0000:03:00.0/slot", "USB:3/4", "pci:1/2",
                          "7d1a86a0-6a6e-4f4e-9a55-0d9f6f4c2c11", "PCI:none"};
    const Names names = {"PCI:1093:7c4a-0000:03:00.0/slot", "USB:3-4", "pci:1/2",
                         "7d1a86a0-6a6e-4f4e-9a55-0d9f6f4c2c11", "PCI:none"};
    configuration_.push({{2, tokens}});
    ASSERT_TRUE(eventually([&] { return journal_.count("notify") == 1; }));
    EXPECT_EQ(journal_.events("post"), (std::vector<Event>{{"post", 2, names}}));
    EXPECT_EQ(journal_.events("notify"), (std::vector<Event>{{"notify", 2, names}}));
}

TEST_F(EventNotificationHandlerTest, WithoutASinkTheCacheIsPostedToButNoTaskIsMade) {
    // The sink is off before the thread starts, so even the first change set finds none.
    target_.sink = false;
    start();
    configuration_.push({{1, {"A"}}, {2, {"B"}}});
    configuration_.push({{3, {"C"}}});
    // Three posts: two kinds from the first change set and one from the second, with no task
    // posted for any of them.
    ASSERT_TRUE(eventually([&] { return journal_.count("post") == 3; }));
    EXPECT_EQ(counting_.posts, 0);

    // Once the service registers a sink, the next change is delivered.
    target_.sink = true;
    configuration_.push({{3, {"D"}}});
    ASSERT_TRUE(eventually([&] { return journal_.count("notify") == 1; }));
    EXPECT_EQ(journal_.events("notify"), (std::vector<Event>{{"notify", 3, {"D"}}}));
    EXPECT_EQ(counting_.posts, 1);
}

TEST_F(EventNotificationHandlerTest, AFailingPassIsDroppedAndTheThreadServesTheNextChangeSet) {
    struct Unknown {};
    // Three kinds of exception: a standard one, an integer and a type the handler cannot know.
    const std::vector<std::pair<const char*, std::function<void()>>> failures = {
        {"std::bad_alloc", [] { throw std::bad_alloc(); }},
        {"int", [] { throw 0x8000FFFF; }},
        {"anything else", [] { throw Unknown(); }},
    };
    start();
    size_t served = 0;
    for (const auto& [kind, raise] : failures) {
        SCOPED_TRACE(kind);
        cache_.raiseNext(raise);
        // The failing pass gives up on the rest of its change set.
        configuration_.push({{1, {"lost"}}, {3, {"lost too"}}});
        configuration_.push({{2, {kind}}});
        ++served;
        // served counts rounds; each round adds exactly one notification, the kind-2 one from the
        // set after the failure.
        ASSERT_TRUE(eventually([&] { return journal_.count("notify") == served; }));
        EXPECT_EQ(journal_.events("notify").back(), (Event{"notify", 2, {kind}}));
    }
    // One recorded post per round: the failing post throws before recording and the rest of its
    // set is dropped.
    EXPECT_EQ(journal_.count("post"), served);
}

TEST_F(EventNotificationHandlerTest, TwoHundredAddsAndRemovesOfOneNameArriveInOrder) {
    start();
    std::vector<Event> expected;
    for (int round = 0; round < 200; ++round) {
        // 400 change sets alternate adding and removing one name; each notification carries the
        // item name "PCI:1-2", and any two delivered side by side could swap under the target's
        // pause.
        configuration_.push({{1, {"PCI:1/2"}}});
        configuration_.push({{2, {"PCI:1/2"}}});
        expected.push_back({"notify", 1, {"PCI:1-2"}});
        expected.push_back({"notify", 2, {"PCI:1-2"}});
    }
    ASSERT_TRUE(eventually([&] { return journal_.count("notify") == expected.size(); }));
    EXPECT_EQ(journal_.events("notify"), expected);
}

TEST_F(EventNotificationHandlerTest, TheThreadIsNamedAndEndsWhenTheConfigurationStops) {
    // Counts the process's threads named "kzswitch_sae", so the handler's thread shows as one more
    // than before start.
    const auto threads = [] {
        const auto names = sysapihost::processThreadNames();
        return std::count(names.begin(), names.end(), "kzswitch_sae");
    };
    const long before = threads();
    start();
    // Waits because the thread may take its name only after start has returned.
    ASSERT_TRUE(eventually([&] { return threads() == before + 1; }));
    configuration_.stop();
    thread_.join();
    EXPECT_EQ(threads(), before);
    // A change set that comes after the stop reaches nobody.
    configuration_.push({{1, {"A"}}});
    // The thread has ended and the stopped configuration hands out nothing, so the journal gets no
    // post.
    EXPECT_EQ(journal_.count("post"), 0u);
}

TEST(EventNotificationHandlerLifetimeTest, DestroyingARunningHandlerStopsItsThread) {
    Journal journal;
    ScriptedConfiguration configuration;
    RecordingCache cache(journal);
    RecordingTarget target(journal);
    // No sink and no queue: the target is handed over directly, and only the cache posts are
    // observed.
    target.sink = false;
    {
        // Destroyed at the end of the block while its thread is still waiting for changes.
        EventNotificationHandler thread(&configuration, &cache, &target);
        nKZVOLDS100::tStatus status;
        thread.start(status);
        ASSERT_FALSE(status.isError());
        configuration.push({{1, {"A"}}});
        ASSERT_TRUE(eventually([&] { return journal.count("post") == 1; }));
    }
    // The configuration was stopped on the way: a later wait ends at once.
    ChangeSet changes;
    // waitForChanges returns false only once stop has been called, so this shows the destructor
    // stopped the configuration.
    EXPECT_FALSE(configuration.waitForChanges(changes));
}

}  // namespace
}  // namespace kzjsonconfig_sae
