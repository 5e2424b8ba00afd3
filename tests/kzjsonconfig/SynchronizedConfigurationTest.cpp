// The synchronized configuration over a real configuration file: the changes its consumer
// receives, and the snapshot it keeps, whatever wakes it.
#include "kzjsonconfig/SynchronizedConfiguration.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "kzafa/DirectoryMonitorImpl.h"
#include "kzjsonconfig/Configuration.h"
#include "kzjsonconfig/ConfigurationData.h"
#include "kzjsonconfig/ConfigurationFixture.h"
#include "kzjsonconfig/DeviceIteratorFactoryInterface.h"
#include "kzjsonconfig/DirectoryPoller.h"
#include "kzjsonconfig/LockableFile.h"
#include "kzjsonconfig/MemoryDeviceIterator.h"
#include "support/Processes.h"
#include "support/RaisedError.h"

namespace {

using kzjsonconfig::Configuration;
using kzjsonconfig::ConfigurationData;
using kzjsonconfig::LockableFile;
using kzjsonconfig::SynchronizedConfiguration;
using ChangeSet = kzjsonconfig::SynchronizedConfigurationInterface::ChangeSet;

constexpr char kFileName[] = "kzswitch.config";

// An iterator over no device that runs a hook when it is destroyed.
class HookedIterator : public kztest::MemoryDeviceIterator {
public:
    explicit HookedIterator(std::function<void()> hook) : hook_(std::move(hook)) {}
    ~HookedIterator() override {
        if (hook_) {
            hook_();
        }
    }

private:
    std::function<void()> hook_;
};

// Counts the iterators it makes, one per transaction; the next one made can carry a hook.
class CountingFactory : public kzjsonconfig::DeviceIteratorFactoryInterface {
public:
    std::unique_ptr<kzjsonconfig::DeviceIteratorInterface> createIterator() const override {
        ++created;
        return std::make_unique<HookedIterator>(std::exchange(nextHook, nullptr));
    }

    mutable std::atomic<int> created{0};
    mutable std::function<void()> nextHook;
};

class SynchronizedConfigurationTest : public testing::Test {
protected:
    // A transaction of another writer: adds an entry, commits, and tells the synchronized
    // configuration when asked, as this process's own operations do.
    void addDevice(const char* token, bool tell) {
        const auto iterator = writerIterators.createIterator();
        Configuration transaction(&file, iterator.get(), nullptr, nullptr);
        kztest::addEntry(transaction.data(), token, R"({"simulated": true})", "{}");
        transaction.commit();
        if (tell) {
            sync.update(transaction.data());
        }
    }

    bool snapshotHolds(const char* token) {
        return sync.snapshot()->findDeviceEntry(token) != nullptr;
    }

    kztest::TemporaryFolder folder;
    LockableFile file{folder.file(kFileName).c_str(), true};
    CountingFactory iterators;
    CountingFactory writerIterators;
    SynchronizedConfiguration sync{&file, &iterators, nullptr};
};

const ChangeSet kAddedT = {{1, {"t"}}};

// The change reaches the consumer once, by update, although the watcher of the folder wakes it
// for the same write.
TEST_F(SynchronizedConfigurationTest, AnUpdateIsReportedOnceAlsoWhenTheFolderWatchWokeToo) {
    addDevice("t", true);
    sync.requestUpdate();
    ChangeSet changes;
    ASSERT_TRUE(sync.waitForChanges(changes));
    EXPECT_EQ(changes, kAddedT);
    EXPECT_TRUE(snapshotHolds("t"));
}

TEST_F(SynchronizedConfigurationTest, RequestsBeforeAWaitCollapseIntoOneReRead) {
    addDevice("t", false);
    const int before = iterators.created;
    sync.requestUpdate();
    sync.requestUpdate();
    ChangeSet changes;
    ASSERT_TRUE(sync.waitForChanges(changes));
    EXPECT_EQ(changes, kAddedT);
    EXPECT_EQ(iterators.created, before + 1);
}

// A file that cannot be read gives the consumer nothing of its own and leaves the snapshot.
TEST_F(SynchronizedConfigurationTest, AnInvalidFileKeepsTheLastGoodSnapshot) {
    addDevice("t", true);
    ChangeSet changes;
    ASSERT_TRUE(sync.waitForChanges(changes));
    kztest::writeFile(folder.file(kFileName), "{ not json");
    sync.requestUpdate();
    // What this process changes meanwhile still arrives.
    std::unique_ptr<ConfigurationData> data = sync.snapshot();
    kztest::addEntry(*data, "u", R"({"simulated": true})", "{}");
    sync.update(*data);
    ASSERT_TRUE(sync.waitForChanges(changes));
    EXPECT_EQ(changes, (ChangeSet{{1, {"u"}}}));
    EXPECT_TRUE(snapshotHolds("t"));
    EXPECT_TRUE(snapshotHolds("u"));
}

TEST_F(SynchronizedConfigurationTest, AStopEndsTheConsumersWait) {
    bool result = true;
    std::thread consumer([&] {
        ChangeSet changes;
        result = sync.waitForChanges(changes);
    });
    sync.stop();
    consumer.join();
    EXPECT_FALSE(result);
}

TEST_F(SynchronizedConfigurationTest, AfterAStopWithoutConsumerAWaitReturnsFalseAtOnce) {
    sync.stop();
    const int before = iterators.created;
    ChangeSet changes;
    EXPECT_FALSE(sync.waitForChanges(changes));
    EXPECT_FALSE(sync.waitForChanges(changes));
    EXPECT_EQ(iterators.created, before);
}

// Another thread commits a creation right after a re-read took its document: the snapshot
// must not go back to the re-read's older document, and the token is never reported removed.
TEST_F(SynchronizedConfigurationTest, AReReadNeverOverwritesALaterUpdate) {
    std::mutex mutex;
    std::condition_variable changed;
    bool go = false;
    bool done = false;
    std::thread writer([&] {
        {
            std::unique_lock<std::mutex> hold(mutex);
            changed.wait(hold, [&] { return go; });
        }
        addDevice("t", true);
        std::lock_guard<std::mutex> hold(mutex);
        done = true;
        changed.notify_all();
    });
    // The re-read's iterator is destroyed at the end of the re-read; it lets the writer commit
    // and waits for it.
    iterators.nextHook = [&] {
        std::unique_lock<std::mutex> hold(mutex);
        go = true;
        changed.notify_all();
        changed.wait(hold, [&] { return done; });
    };
    sync.requestUpdate();
    ChangeSet changes;
    ASSERT_TRUE(sync.waitForChanges(changes));
    writer.join();
    EXPECT_EQ(changes, kAddedT);
    EXPECT_TRUE(snapshotHolds("t"));

    // A later re-read agrees with the snapshot.
    addDevice("u", false);
    sync.requestUpdate();
    ASSERT_TRUE(sync.waitForChanges(changes));
    EXPECT_EQ(changes, (ChangeSet{{1, {"u"}}}));
}

// Re-reads run transactions that mostly write nothing; were those seen in the folder, every
// re-read would wake the poller for the next one.
TEST(ConfigurationFolderWatchTest, ATransactionThatWritesNothingLeavesTheFolderQuiet) {
    kztest::TemporaryFolder folder;
    LockableFile file(folder.file(kFileName).c_str(), true);
    kztest::MemoryDeviceIterator first;
    Configuration(&file, &first, nullptr, nullptr).commit();  // writes the new document

    kzafa::DirectoryMonitorImpl monitor(folder.path().c_str());
    kztest::MemoryDeviceIterator iterator;
    Configuration(&file, &iterator, nullptr, nullptr).commit();
    // One event of our own behind whatever the transaction caused.
    std::filesystem::create_directory(folder.file("sentinel"));
    EXPECT_TRUE(monitor.wait(30000, nullptr));
    const kztest::RaisedError after = kztest::raisedBy([&] { monitor.wait(0, nullptr); });
    EXPECT_EQ(after.code, -52007);
}

// Two processes: each step of the other one reaches this one's consumer through the poller.
constexpr char kFolderVariable[] = "KZJSONCONFIG_SYNC_TEST_FOLDER";
constexpr char kStepVariable[] = "KZJSONCONFIG_SYNC_TEST_STEP";

TEST(SynchronizedConfigurationChild, Step) {
    const char* folder = std::getenv(kFolderVariable);
    const char* step = std::getenv(kStepVariable);
    if (folder == nullptr || step == nullptr) {
        GTEST_SKIP() << "runs only as the child of a two-process test";
    }
    LockableFile file((std::string(folder) + "/" + kFileName).c_str(), false);
    kztest::MemoryDeviceIterator iterator;
    Configuration transaction(&file, &iterator, nullptr, nullptr);
    ConfigurationData& data = transaction.data();
    const std::string which = step;
    if (which == "add") {
        kztest::addEntry(data, "t", R"({"simulated": true, "alias": "a"})", "{}");
    } else if (which == "change") {
        data.removeDeviceEntry("t");
        kztest::addEntry(data, "t", R"({"simulated": true, "alias": "b"})", "{}");
    } else {
        data.removeDeviceEntry("t");
    }
    transaction.commit();
}

TEST(SynchronizedConfigurationProcessesTest, AnotherProcessesChangesArriveThroughThePoller) {
    kztest::TemporaryFolder folder;
    LockableFile file(folder.file(kFileName).c_str(), true);
    CountingFactory iterators;
    SynchronizedConfiguration sync(&file, &iterators, nullptr);
    kzjsonconfig::DirectoryPoller poller(&sync, folder.path().c_str());
    nKZVOLDS100::tStatus status;
    poller.start(status);
    ASSERT_EQ(status.code, 0);

    const std::pair<const char*, ChangeSet> steps[] = {
        {"add", {{1, {"t"}}}},
        {"change", {{3, {"t"}}}},
        {"remove", {{2, {"t"}}}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.first);
        const pid_t child =
            kztest::spawnSelf("SynchronizedConfigurationChild.Step",
                              {std::string(kFolderVariable) + "=" + folder.path(),
                               std::string(kStepVariable) + "=" + step.first});
        ASSERT_NE(child, 0);
        ASSERT_EQ(kztest::waitForExit(child), 0);
        ChangeSet changes;
        ASSERT_TRUE(sync.waitForChanges(changes));
        EXPECT_EQ(changes, step.second);
    }
    poller.stop();
    sync.stop();
}

}  // namespace
