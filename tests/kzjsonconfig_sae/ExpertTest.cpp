/*
 * Tests the delayed and the real JSON-configuration expert: when the expert's threads start and
 * stop, how configuration edits made by another process reach the service's sink, and how an
 * asynchronous property query ends in a worker's notification. Each test gets a fresh temporary
 * folder. The fixture points the driver's device node root and the shared ExpertSetting at
 * subfolders of it, and restores the previous node root afterwards. RecordingHandler collects the
 * notifications and can hold a delivering worker at a gate. The kernel's thread names show whether
 * the expert's threads are alive. One test reruns this binary as a child process, which makes one
 * edit of the configuration file.
 */
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "errors/Exception.h"
#include "kzdriver/StandinDriver.h"
#include "kzjsonconfig/ConfigurationFixture.h"
#include "kzjsonconfig_sae/TestExpertObjects.h"
#include "kzjsonconfig_sae/systemAPIExpert/Expert.h"
#include "kzswitch_sae/SystemAPIExpertInfo.h"
#include "support/Gate.h"
#include "support/Processes.h"
#include "sysapihost/RecordingSink.h"
#include "sysapihost/ThreadNames.h"
#include "sysapix/HResultException.h"
#include "sysapix/cache/SyncNotificationHandler.h"
#include "sysapix/expert/DelayedExpert.h"

namespace {

using kzjsonconfig_sae_test::editConfiguration;
using kzjsonconfig_sae_test::ExpertSetting;
using kzjsonconfig_sae_test::putEntry;
using kzjsonconfig_sae_test::TestExpertObjects;
using TestExpert = kzjsonconfig_sae::Expert<TestExpertObjects>;
using DelayedTestExpert = sysapix::DelayedExpert<TestExpert, kzswitch_sae::SystemAPIExpertInfo>;
using Notification = std::pair<uint32_t, std::vector<std::string>>;

// These environment variables pass the configuration folder and the edit to the child run of
// ExpertPeerProcess.EditsTheConfiguration. If either one is missing, the child test skips.
constexpr char kFolderVariable[] = "KZ_EXPERT_TEST_FOLDER";
constexpr char kStepVariable[] = "KZ_EXPERT_TEST_STEP";
constexpr HRESULT kRefreshPending = static_cast<HRESULT>(0x80040377u);

// The service's side: records what the workers deliver; delivery can be held at a gate.
class RecordingHandler : public sysapix::NotificationHandler {
public:
    // Wraps the single name in a one-element list, so both overloads record the same kind of
    // entry.
    void notify(uint32_t kind, const std::string& name) override {
        notify(kind, std::vector<std::string>{name});
    }
    void notify(uint32_t kind, const std::vector<std::string>& names) override {
        // The gate is passed before mutex_ is taken. A worker held at a closed gate therefore does
        // not block seen() or waitFor().
        gate_.pass();
        std::lock_guard<std::mutex> hold(mutex_);
        seen_.push_back({kind, names});
        // Wakes waitFor(), whose predicate checks the count again under the lock.
        changed_.notify_all();
    }
    bool hasSink() const override { return true; }

    kztest::Gate& gate() { return gate_; }
    // Whether `count` notifications arrived within 30 s.
    bool waitFor(size_t count) {
        std::unique_lock<std::mutex> hold(mutex_);
        // The predicate form copes with spurious wakeups and returns true at once if `count`
        // entries are already there. It returns false only when 30 s pass first.
        return changed_.wait_for(hold, std::chrono::seconds(30),
                                 [&] { return seen_.size() >= count; });
    }
    // Returns a copy taken under the lock, so a test can compare it while workers are still
    // delivering.
    std::vector<Notification> seen() {
        std::lock_guard<std::mutex> hold(mutex_);
        return seen_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    kztest::Gate gate_;
    std::vector<Notification> seen_;
};

// The kernel's names of this process's expert threads, sorted. A new thread names itself, so
// right after a start it may still show its creator's name.
std::vector<std::string> expertThreads() {
    std::vector<std::string> names = sysapihost::processThreadNames();
    // rfind with start position 0 can only match at the front, so this keeps just the names that
    // begin with "kzswitch_sae".
    names.erase(
        std::remove_if(names.begin(), names.end(),
                       [](const std::string& name) { return name.rfind("kzswitch_sae", 0) != 0; }),
        names.end());
    return names;
}

// Seven names: two "kzswitch_sae", three "kzswitch_sae::W" and two "kzswitch_sae::n", in the order
// that expertThreads() must return for the equality to hold.
const std::vector<std::string> kRunningExpert = {
    "kzswitch_sae",    "kzswitch_sae",    "kzswitch_sae::W", "kzswitch_sae::W",
    "kzswitch_sae::W", "kzswitch_sae::n", "kzswitch_sae::n"};

// Whether the expert's seven threads show their names (the kernel keeps 15 bytes of each).
bool expertRunning() {
    // Checked through kztest::eventually, because just after a start some threads may still carry
    // the creator's name.
    return kztest::eventually([] { return expertThreads() == kRunningExpert; });
}

class ExpertTest : public ::testing::Test {
protected:
    // Creates "dev" and "kzswitch" under the temporary folder. setDeviceNodeRoot returns the old
    // root, which is kept so the destructor can restore it.
    ExpertTest() {
        nodeRoot = folder.path() + "/dev";
        ::mkdir(nodeRoot.c_str(), 0700);
        previousNodeRoot = kzdriver::setDeviceNodeRoot(nodeRoot);
        configurationFolder = folder.path() + "/kzswitch";
        ::mkdir(configurationFolder.c_str(), 0700);
        // Resets the process-wide setting, so that device readings and records from an earlier
        // test do not leak into this one. The records are cleared under the setting's own mutex.
        ExpertSetting& setting = ExpertSetting::current();
        setting.folder = configurationFolder;
        setting.device.reading = 0;
        std::lock_guard<std::mutex> hold(setting.mutex);
        setting.records.clear();
    }
    // Restoring here also undoes a test that pointed the root at a regular file.
    ~ExpertTest() override { kzdriver::setDeviceNodeRoot(previousNodeRoot); }

    kztest::TemporaryFolder folder;
    std::string nodeRoot;
    std::string previousNodeRoot;
    std::string configurationFolder;
    // As a fixture member, the handler outlives every expert that a test body creates and hands it
    // to.
    RecordingHandler handler;
};

TEST_F(ExpertTest, SevenNamedThreadsRunFromTheFirstItemCallUntilTheExpertGoes) {
    auto delayed = std::make_unique<DelayedTestExpert>(&handler);
    // The delayed wrapper answers with this name while no expert thread exists yet, as the next
    // check shows.
    EXPECT_EQ(delayed->getName(), "kz-switch");
    EXPECT_TRUE(expertThreads().empty());

    std::vector<std::string> names;
    // The first item call builds the expert and starts its threads. The configuration folder is
    // empty, so no names come back.
    delayed->getItemNames(names);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(expertRunning()) << ::testing::PrintToString(expertThreads());

    delayed.reset();
    // Checked at once, without polling, so the reset must already have ended all seven threads.
    EXPECT_TRUE(expertThreads().empty());
}

// Run by the next test as another process: one edit of the shared configuration file.
TEST(ExpertPeerProcess, EditsTheConfiguration) {
    const char* folder = std::getenv(kFolderVariable);
    const char* step = std::getenv(kStepVariable);
    if (folder == nullptr || step == nullptr) {
        GTEST_SKIP() << "run by FileChangesOfAnotherProcessReachTheSink";
    }
    // "add" and "change" both write SIM-1 with different values. Any other step value, here
    // "remove", deletes the entry.
    editConfiguration(folder, [&](kzjsonconfig::ConfigurationData& data) {
        const std::string what = step;
        if (what == "add") {
            putEntry(data, "SIM-1", "First");
        } else if (what == "change") {
            putEntry(data, "SIM-1", "Second");
        } else {
            data.removeDeviceEntry("SIM-1");
        }
    });
}

TEST_F(ExpertTest, FileChangesOfAnotherProcessReachTheSink) {
    // The service's sink behind the handler that the COM object gives the expert.
    int sender = 0;
    // The address of `sender` identifies this handler's notifications in the sink, as checked
    // further down.
    sysapix::SyncNotificationHandler delivery(&sender);
    const auto sink = sysapihost::RecordingSink::create();
    delivery.setSink(sink.get());
    DelayedTestExpert delayed(&delivery);
    std::vector<std::string> names;
    // Building the expert before the first edit makes the added entry arrive as a notification
    // rather than as part of the initial load.
    delayed.getItemNames(names);
    ASSERT_TRUE(names.empty());

    const std::vector<std::pair<const char*, Notification>> steps = {
        {"add", {1, {"SIM-1"}}}, {"change", {3, {"SIM-1"}}}, {"remove", {2, {"SIM-1"}}}};
    // Each child must exit with 0, and its notification must arrive, before the next edit runs. So
    // sink entry i always belongs to step i.
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].first);
        const pid_t peer =
            kztest::spawnSelf("ExpertPeerProcess.EditsTheConfiguration",
                              {std::string(kFolderVariable) + "=" + configurationFolder,
                               std::string(kStepVariable) + "=" + steps[i].first});
        ASSERT_NE(peer, 0);
        ASSERT_EQ(kztest::waitForExit(peer), 0);
        ASSERT_TRUE(sink->waitFor(i + 1, std::chrono::seconds(30)));
        const sysapihost::Notification arrived = sink->notifications()[i];
        EXPECT_EQ(Notification(static_cast<uint32_t>(arrived.kind), arrived.names),
                  steps[i].second);
        EXPECT_EQ(arrived.sender, &sender);
        // Delivery happens on a thread with this name, not on the test's own thread.
        EXPECT_EQ(arrived.threadName, "kzswitch_sae::W");
        if (i == 0) {
            // The cache picked the new entry up before the service heard of it.
            names.clear();
            delayed.getItemNames(names);
            EXPECT_EQ(names, std::vector<std::string>{"SIM-1"});
        }
    }
    // No notifications arrive beyond the three steps.
    EXPECT_EQ(sink->count(), steps.size());
}

TEST_F(ExpertTest, UnwatchableDeviceNodeRootFailsTheFirstItemCallAndLeavesNoThread) {
    // A regular file where the node folder should be: its driver folder cannot be watched.
    const std::string notAFolder = folder.path() + "/node-file";
    kztest::writeFile(notAFolder, "");
    // The fixture's destructor restores the previous root even though this test does not.
    kzdriver::setDeviceNodeRoot(notAFolder);

    DelayedTestExpert delayed(&handler);
    std::vector<std::string> names;
    // The failed build must leave no thread behind, as the next check shows.
    EXPECT_THROW(delayed.getItemNames(names), kzerr::ExceptionBase);
    EXPECT_TRUE(expertThreads().empty());

    // The next call builds the expert again.
    kzdriver::setDeviceNodeRoot(nodeRoot);
    delayed.getItemNames(names);
    // Polled, because the second build has just started its threads.
    EXPECT_TRUE(expertRunning()) << ::testing::PrintToString(expertThreads());
}

TEST_F(ExpertTest, TheRealExpertAnswersWithTheNameOfItsObjects) {
    TestExpert expert(&handler);
    EXPECT_EQ(expert.getName(), "kz-test-expert");
}

TEST_F(ExpertTest, AsynchronousQueryAnswersPendingAndTheWorkerNotifiesAChange) {
    // The entry is written before the expert exists, so the expert finds "A" in the configuration
    // file.
    editConfiguration(configurationFolder, [](auto& data) { putEntry(data, "A", "Alpha"); });
    TestExpert expert(&handler);

    IpqSysPropertyBag4* bag = nullptr;
    try {
        // The last argument, true, requests an asynchronous answer. Instead of returning a bag,
        // the call throws RefreshPendingException with kRefreshPending, and a worker then carries
        // out the refresh.
        bag = expert.getItemPropertiesByTags("A", {sysapix_test::kReadingTag}, true);
        ADD_FAILURE() << "no refresh was posted";
    } catch (const sysapix::RefreshPendingException& pending) {
        EXPECT_EQ(pending.hresult(), kRefreshPending);
    }
    EXPECT_EQ(bag, nullptr);
    // The reading did not change: the service is told all the same.
    ASSERT_TRUE(handler.waitFor(1));
    EXPECT_EQ(handler.seen(), (std::vector<Notification>{{3, {"A"}}}));
    // Exactly one update is recorded for "A" in the shared setting: one refresh per pending query.
    EXPECT_EQ(ExpertSetting::current().record("A").updates.size(), 1u);
}

TEST_F(ExpertTest, DestructionWaitsForAWorkerDeliveringANotification) {
    editConfiguration(configurationFolder, [](auto& data) { putEntry(data, "A", "Alpha"); });
    auto expert = std::make_unique<TestExpert>(&handler);
    // With the gate closed, the worker stops inside notify before anything is recorded.
    handler.gate().close();
    EXPECT_THROW(expert->getItemPropertiesByTags("A", {sysapix_test::kReadingTag}, true),
                 sysapix::RefreshPendingException);
    ASSERT_TRUE(handler.gate().waitUntilHolding(1));

    std::mutex mutex;
    std::condition_variable ended;
    bool destroyed = false;
    // The reset runs on its own thread because it is expected to block until the gate opens.
    std::thread destroying([&] {
        expert.reset();
        std::lock_guard<std::mutex> hold(mutex);
        destroyed = true;
        ended.notify_all();
    });
    bool destroyedWhileDelivering = false;
    {
        // A destructor that did not wait would end well within this.
        std::unique_lock<std::mutex> hold(mutex);
        // This is true only if the destructor finished within 200 ms while the worker was still
        // held at the gate.
        destroyedWhileDelivering =
            ended.wait_for(hold, std::chrono::milliseconds(200), [&] { return destroyed; });
    }
    // Opening the gate lets the worker record its notification and return, so the destructor can
    // finish and the join can complete.
    handler.gate().open();
    destroying.join();
    EXPECT_FALSE(destroyedWhileDelivering);
    EXPECT_EQ(handler.seen(), (std::vector<Notification>{{3, {"A"}}}));
    // After the destruction, the single notification has been recorded and no expert thread
    // remains.
    EXPECT_TRUE(expertThreads().empty());
}

}  // namespace
