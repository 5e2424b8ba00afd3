// The plug-in's platform threads and its watcher of the driver's device nodes, over the node
// folder of a stand-in driver tree.
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <boost/function.hpp>

#include "kzdriver/StandinDriver.h"
#include "kzvold/tNotificationDispatcher.h"
#include "kzvold/tPnPThread.h"
#include "kzvold/tThreadController.h"
#include "support/ManyDescriptors.h"
#include "support/Processes.h"
#include "sysapihost/ThreadNames.h"

namespace {

using kzswitch_sae::nKZVOLD000::iThread;
using kzswitch_sae::nKZVOLD000::tNodeEvent;
using kzswitch_sae::nKZVOLD000::tNotificationDispatcher;
using kzswitch_sae::nKZVOLD000::tPnPThread;
using kzswitch_sae::nKZVOLD000::tThreadController;
using nKZVOLDS100::tStatus;

// One-entry filter naming the driver's interface, passed with a count of 1.
const char* const kDriverFilter[] = {kzdriver::kInterfaceName};

// Creates an empty file, or opens an existing one, so that the watcher sees a node appear. A
// failed ASSERT in this void helper only returns from the helper, but it still marks the calling
// test failed.
void touch(const std::string& path) {
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    ::close(fd);
}

// The next matching event; fails the test on a stop or an error.
tNodeEvent nextEvent(tNotificationDispatcher& watcher) {
    tStatus status;
    bool matched = false;
    tNodeEvent event;
    // wait fills matched and event and reports errors through status. When nothing matched, the
    // default event is returned so the caller's checks go on and record their own failures.
    watcher.wait(&matched, &event, status);
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(matched);
    return event;
}

// device and interface are the parts expected from the reported name, split at backslashes:
// 'dev3\aaa\1' gives device 'dev3' and interface 'aaa'.
struct FilterCase {
    const char* label;
    std::vector<const char*> filter;
    std::vector<std::string> ignored;  // node names made first, none of them reported
    std::string reported;              // then this one, the next event
    std::string device;
    std::string interface;
};

// Nodes that do not pass the filter are skipped: the first event is the node made after them.
TEST(NotificationDispatcherTest, ReportsOnlyNodesOfTheFilteredInterfaces) {
    // Node names have the form device\interface\index, and only the interface part is compared
    // with the filter.
    const std::string driverNode = std::string("dev0\\") + kzdriver::kInterfaceName + "\\0";
    // 'plain' has no backslash, so its device is empty and its whole name serves as the interface.
    // The empty string in the last filter lets it through there. 'dev2\<interface>', with a single
    // backslash, is not reported even though its second part is the driver interface.
    const std::vector<FilterCase> cases = {
        {"driver interface", {kzdriver::kInterfaceName}, {}, driverNode, "dev0",
         kzdriver::kInterfaceName},
        {"other interface and no backslashes",
         {kzdriver::kInterfaceName},
         {"dev1\\other_interface\\0", "plain", "dev2\\" + std::string(kzdriver::kInterfaceName)},
         driverNode, "dev0", kzdriver::kInterfaceName},
        {"one of several", {"zzz", kzdriver::kInterfaceName, "aaa"}, {"dev1\\bbb\\0"},
         "dev3\\aaa\\1", "dev3", "aaa"},
        {"match all", {"aaa", ""}, {}, "plain", "", "plain"},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh tree per case keeps the nodes of one case out of the next.
        kzdriver::DeviceTree tree;
        tree.makeNodeFolder();
        tStatus status;
        // filter.data() points into the case's vector, which outlives the watcher within this
        // iteration.
        tNotificationDispatcher watcher(c.filter.data(), static_cast<uint32_t>(c.filter.size()),
                                        status);
        ASSERT_EQ(status.code, 0);
        for (const std::string& name : c.ignored) {
            touch(tree.nodeFolder() + "/" + name);
        }
        touch(tree.nodeFolder() + "/" + c.reported);
        const tNodeEvent event = nextEvent(watcher);
        EXPECT_TRUE(event.created);
        EXPECT_EQ(event.deviceText, c.device);
        EXPECT_EQ(event.interfaceName, c.interface);
        // Removing the reported node must give the very next event, a removal, so no ignored
        // node's event can be queued ahead of it.
        ASSERT_EQ(::unlink((tree.nodeFolder() + "/" + c.reported).c_str()), 0);
        EXPECT_FALSE(nextEvent(watcher).created);
    }
}

TEST(NotificationDispatcherTest, NodesPresentAtTheStartAreNotReported) {
    kzdriver::DeviceTree tree;
    tree.addNode("old");
    tStatus status;
    tNotificationDispatcher watcher(kDriverFilter, 1, status);
    ASSERT_EQ(status.code, 0);
    // Had 'old' been reported, it would arrive before 'new' and the check below would fail.
    tree.addNode("new");
    EXPECT_EQ(nextEvent(watcher).deviceText, "new");
}

// The driver folder is watched, and scanned, whenever it is (re)created after the start.
TEST(NotificationDispatcherTest, FollowsTheDriverFolderAsItComesAndGoes) {
    kzdriver::DeviceTree tree;
    tStatus status;
    // The node folder does not exist yet, and construction must still succeed.
    tNotificationDispatcher watcher(kDriverFilter, 1, status);
    ASSERT_EQ(status.code, 0);

    tree.makeNodeFolder();
    tree.addNode("dev0");
    tree.addNode("dev1");
    // The two creation events may come in either order, hence the sort.
    std::vector<std::string> devices = {nextEvent(watcher).deviceText,
                                        nextEvent(watcher).deviceText};
    std::sort(devices.begin(), devices.end());
    EXPECT_EQ(devices, (std::vector<std::string>{"dev0", "dev1"}));

    tree.removeNodeFolder();
    // Removing the folder with its two nodes gives one removal event per node.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(nextEvent(watcher).created);
    }
    // The recreated folder is watched again, so a node added to it is reported as created.
    tree.makeNodeFolder();
    tree.addNode("dev2");
    const tNodeEvent event = nextEvent(watcher);
    EXPECT_TRUE(event.created);
    EXPECT_EQ(event.deviceText, "dev2");
    tree.addNode("dev3");
    EXPECT_EQ(nextEvent(watcher).deviceText, "dev3");
}

TEST(NotificationDispatcherTest, AStopEndsEveryWaitAtOnce) {
    kzdriver::DeviceTree tree;
    tree.makeNodeFolder();
    tStatus status;
    tNotificationDispatcher watcher(kDriverFilter, 1, status);
    ASSERT_EQ(status.code, 0);
    tree.addNode("dev0");
    // A second stop is accepted and changes nothing.
    watcher.stop();
    watcher.stop();
    // dev0 was added before the stop, yet each wait ends with matched false and no error, and the
    // ending holds for later waits too.
    for (int i = 0; i < 2; ++i) {
        bool matched = true;
        watcher.wait(&matched, status);
        EXPECT_FALSE(matched);
        EXPECT_EQ(status.code, 0);
    }
}

// A host process may hold many files: the watcher's own descriptors are then numbered past
// what a select set can hold, and must work as well.
TEST(NotificationDispatcherTest, ReportsNodesWhenItsDescriptorsAreNumberedPast1024) {
    kzdriver::DeviceTree tree;
    tree.makeNodeFolder();
    // Holding 1100 open descriptors pushes the watcher's own descriptors above 1024. ready() is
    // false when the process limit cannot be raised, and the test is then skipped rather than
    // failed.
    kztest::ManyDescriptors held(1100);
    if (!held.ready()) {
        GTEST_SKIP() << "the descriptor limit cannot be raised past 1100";
    }
    tStatus status;
    tNotificationDispatcher watcher(kDriverFilter, 1, status);
    ASSERT_EQ(status.code, 0);
    tree.addNode("dev0");
    EXPECT_EQ(nextEvent(watcher).deviceText, "dev0");
    watcher.stop();
    bool matched = true;
    watcher.wait(&matched, status);
    EXPECT_FALSE(matched);
    EXPECT_EQ(status.code, 0);
}

// A body that records how it runs and holds its thread until released.
class HeldBody : public iThread {
public:
    // Records the thread's name and scheduling under the mutex, signals the start, then blocks
    // until release(), so the controller sees a running thread.
    void run() override {
        // A thread name, terminator included, takes at most 16 bytes, the size PR_GET_NAME
        // expects.
        char name[16] = {};
        ::prctl(PR_GET_NAME, name, 0, 0, 0);
        sched_param parameters{};
        int policy = -1;
        pthread_getschedparam(pthread_self(), &policy, &parameters);
        std::unique_lock<std::mutex> hold(mutex_);
        name_ = name;
        policy_ = policy;
        priority_ = parameters.sched_priority;
        ++runs_;
        started_ = true;
        changed_.notify_all();
        // The predicate guards against spurious wakeups and against release() having run before
        // this wait.
        changed_.wait(hold, [this] { return released_; });
    }
    void awaitStart() {
        std::unique_lock<std::mutex> hold(mutex_);
        changed_.wait(hold, [this] { return started_; });
    }
    void release() {
        std::lock_guard<std::mutex> hold(mutex_);
        released_ = true;
        changed_.notify_all();
    }

    // The test reads these only after controller.join().
    std::string name_;
    int policy_ = -1;
    int priority_ = -1;
    int runs_ = 0;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool started_ = false;
    bool released_ = false;
};

TEST(ThreadControllerTest, StartsANamedThreadWithExplicitNormalScheduling) {
    // A batch-scheduled caller: the new thread must not inherit that.
    sched_param batch{};
    // With the caller set to SCHED_BATCH, a thread that inherited the policy would report
    // SCHED_BATCH instead of SCHED_OTHER.
    ASSERT_EQ(pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch), 0);
    HeldBody body;
    tThreadController controller;
    tStatus status;
    // The name is longer than 15 characters, so the thread keeps only the first 15,
    // 'kzswitch_sae::n'.
    controller.start(&body, 0, "kzswitch_sae::nKZVOLD000::tPnPWorker", status);
    sched_param normal{};
    // The caller's policy is restored before the assertions below can end the test early.
    pthread_setschedparam(pthread_self(), SCHED_OTHER, &normal);
    ASSERT_EQ(status.code, 0);
    ASSERT_TRUE(controller.running());
    body.awaitStart();

    tStatus second;
    controller.start(&body, second);
    EXPECT_EQ(second.code, -52016);
    EXPECT_STREQ(second.component, "kzswitch_");
    EXPECT_STREQ(second.file, "tThreadController");
    EXPECT_EQ(second.line, 56u);
    EXPECT_TRUE(controller.running());

    body.release();
    controller.join();
    // A second join finds nothing to wait for and must return.
    controller.join();
    EXPECT_FALSE(controller.running());
    EXPECT_EQ(body.runs_, 1);
    EXPECT_EQ(body.name_, "kzswitch_sae::n");
    EXPECT_EQ(body.policy_, SCHED_OTHER);
    EXPECT_EQ(body.priority_, 0);

    // A joined controller starts again, under the default name.
    HeldBody next;
    // Releasing before the start lets run return at once, so join does not block.
    next.release();
    controller.start(&next, status);
    ASSERT_EQ(status.code, 0);
    controller.join();
    EXPECT_EQ(next.name_, "kzswitch_sae");
}

TEST(ThreadControllerTest, AFailedStatusStartsNothing) {
    HeldBody body;
    tThreadController controller;
    tStatus status;
    // The code is set directly, not through set(), so component and file stay empty.
    status.code = -1;
    controller.start(&body, status);
    EXPECT_FALSE(controller.running());
    EXPECT_EQ(status.code, -1);
}

// The plug-and-play thread wakes its worker once per matching node.
TEST(PnPThreadTest, CallsBackOncePerMatchingNode) {
    kzdriver::DeviceTree tree;
    tree.makeNodeFolder();
    std::atomic<int> calls{0};
    // calls is atomic because the callback runs away from the test thread, while eventually()
    // polls it here.
    tPnPThread<boost::function<void()>> pnp({kzdriver::kInterfaceName}, [&calls] { ++calls; });
    tStatus status;
    pnp.start(status);
    ASSERT_EQ(status.code, 0);
    // The worker may not have named itself yet.
    EXPECT_TRUE(kztest::eventually([] {
        const auto names = sysapihost::processThreadNames();
        // Starting creates two threads that carry the truncated name 'kzswitch_sae::n'.
        return std::count(names.begin(), names.end(), "kzswitch_sae::n") == 2;
    }));

    tree.addNode("dev0");
    EXPECT_TRUE(kztest::eventually([&] { return calls == 1; }));
    // dev1 belongs to another interface, so it adds no call. Removing dev0 gives the second call,
    // so removals wake the worker too.
    tree.addNode("dev1", "other_interface");
    tree.removeNode("dev0");
    EXPECT_TRUE(kztest::eventually([&] { return calls >= 2; }));
    pnp.stop();
    // After the stop the count is still 2, which shows that dev1 added nothing.
    EXPECT_EQ(calls, 2);
    const auto after = sysapihost::processThreadNames();
    EXPECT_EQ(std::count(after.begin(), after.end(), "kzswitch_sae::n"), 0);
}

TEST(PnPThreadTest, AWatcherThatCannotBeSetUpFailsTheStartAndLeavesNoThread) {
    kzdriver::DeviceTree tree;
    // A node root below a plain file cannot be watched (ENOTDIR).
    touch(tree.folder() + "/file");
    // setDeviceNodeRoot returns the previous root, which is put back before any assertion so that
    // later tests see the usual root.
    const std::string saved = kzdriver::setDeviceNodeRoot(tree.folder() + "/file/dev");
    tPnPThread<boost::function<void()>> pnp({kzdriver::kInterfaceName}, [] {});
    tStatus status;
    pnp.start(status);
    kzdriver::setDeviceNodeRoot(saved);
    EXPECT_EQ(status.code, -52008);
    EXPECT_STREQ(status.file, "tNotificationDispatcher");
    EXPECT_EQ(status.line, 69u);
    const auto names = sysapihost::processThreadNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "kzswitch_sae::n"), 0);
}

}  // namespace
