// The stand-in driver behind a real proxy: the switch-state lock and buffer, the hand-off of
// command words, relay counts, settling, the module's readings and the flash window.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "StandinModule.h"
#include "kzvold/DriverPort.h"
#include "kzhx6_driverSharedSource/kernelInterface/RequestCodes.h"
#include "support/Processes.h"

namespace kzdriver {

// Google Test calls this overload to print a ModelIdentity parameter in failure messages, so a
// failing case names its model number alone.
void PrintTo(const ModelIdentity& identity, std::ostream* out) {
    *out << identity.model;
}

}  // namespace kzdriver

namespace {

using kztest::eventually;

using kzhx6::nKZVOLD000::MemoryMapping;
using kztest::StandinModule;
using nKZVOLDS100::tStatus;

// Polls until the condition holds; a generous bound keeps a broken lock from hanging the run.
// Sets a module's buffer as a reset does: lock for reset, size, fill, commit.
void resetSwitchState(kzhx6::tInterfaceProxy_kzhx6& proxy, const std::vector<uint8_t>& content) {
    tStatus status;
    // Taking the lock for reset drops the buffer size to zero (the reset test reads 0 right after
    // it), so the size must be set again before any mapping.
    proxy.lockForReset(status);
    proxy.setSwitchStateBufferSize(static_cast<uint32_t>(content.size()), status);
    MemoryMapping mapping;
    // The mapping is asked for exactly content.size() bytes; a longer request would be refused
    // because the buffer was sized to that length just before.
    auto* buffer = static_cast<uint8_t*>(proxy.map(1, content.size(), 1, mapping, status));
    // An ASSERT in a void helper returns only from the helper, so the calling test goes on running
    // after a failed mapping.
    ASSERT_NE(buffer, nullptr);
    std::memcpy(buffer, content.data(), content.size());
    proxy.unmap(mapping);
    // No command words, but commit is true, so the bytes copied in become the committed state
    // rather than being rolled back.
    proxy.executeCommandsAndUnlock(nullptr, 0, true, status);
    ASSERT_EQ(status.code, 0);
}

// Each instance runs against one entry of kzdriver::models().
class ModelDefaultsTest : public testing::TestWithParam<kzdriver::ModelIdentity> {};

// The expected defaults come from the parameter, so each model checks its own settling and second
// timing, and a fresh module reads the default temperature and no contact.
TEST_P(ModelDefaultsTest, AFreshModuleHasItsModelsTimingAndNoBuffer) {
    StandinModule module(GetParam().model);
    tStatus status;

    EXPECT_EQ(module.proxy.getSwitchStateBufferSize(status), 0u);
    EXPECT_EQ(module.proxy.getSettlingTime(status), GetParam().settlingTime);
    EXPECT_EQ(module.proxy.getSecondTiming(status), GetParam().secondTiming);
    EXPECT_EQ(module.proxy.readTemperature(status), kzdriver::kDefaultTemperature);
    EXPECT_EQ(module.proxy.readRawResistance(status), kzdriver::kNoContact);
    module.proxy.selfTest(status);
    EXPECT_EQ(status.code, 0);
    // The control view reads the module from the driver side by its path, which checks that the
    // module was laid out as the requested model.
    EXPECT_EQ(module.control().model(), GetParam().model);
}

// The name generator turns each model number into the test's suffix, so the listed models need
// distinct numbers for the instance names to differ.
INSTANTIATE_TEST_SUITE_P(NineModels, ModelDefaultsTest, testing::ValuesIn(kzdriver::models()),
                         [](const testing::TestParamInfo<kzdriver::ModelIdentity>& info) {
                             return std::to_string(info.param.model);
                         });

TEST(StandinSwitchStateTest, AResetSizesAZeroedBufferAndCommitsIt) {
    StandinModule module;
    // A non-zero earlier state shows that the zeroed bytes come from the reset and not from a
    // fresh module.
    resetSwitchState(module.proxy, {9, 9, 9, 9});  // an earlier state
    tStatus status;
    module.proxy.lockForReset(status);
    EXPECT_EQ(module.proxy.getSwitchStateBufferSize(status), 0u);
    module.proxy.setSwitchStateBufferSize(81, status);
    MemoryMapping mapping;
    auto* buffer = static_cast<uint8_t*>(module.proxy.map(1, 81, 1, mapping, status));
    ASSERT_NE(buffer, nullptr);
    // All 81 bytes are zero even though the first four held 9 before the reset.
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 81), std::vector<uint8_t>(81, 0));
    buffer[0] = '6';
    const uint32_t words[2] = {0x040001F7, 0x08000000};

    module.proxy.executeCommandsAndUnlock(words, 2, true, status);

    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(module.proxy.getSwitchStateBufferSize(status), 81u);
    const auto control = module.control();
    EXPECT_EQ(control.committedSwitchState()[0], '6');
    const auto unlocks = control.unlocks();
    // Two unlocks are recorded: index 0 from resetSwitchState and index 1 from this commit.
    ASSERT_EQ(unlocks.size(), 2u);
    EXPECT_TRUE(unlocks[1].commit);
    // The unlock record carries the releasing process id, here this test process.
    EXPECT_EQ(unlocks[1].pid, getpid());
    EXPECT_EQ(unlocks[1].words, std::vector<uint32_t>(words, words + 2));
    module.proxy.unmap(mapping);
}

// The mapping is taken before the lock and kept across the release, to show that the rollback
// rewrites the memory the mapping already sees.
TEST(StandinSwitchStateTest, AnUncommittedReleaseRollsTheBufferBack) {
    StandinModule module;
    resetSwitchState(module.proxy, {1, 2, 3, 4});
    tStatus status;
    MemoryMapping mapping;
    auto* buffer = static_cast<uint8_t*>(module.proxy.map(1, 4, 1, mapping, status));
    ASSERT_NE(buffer, nullptr);

    module.proxy.lock(status);
    buffer[1] = 0x77;
    const uint32_t word = 0x040001F7;
    module.proxy.executeCommandsAndUnlock(&word, 1, false, status);

    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(buffer[1], 2);  // the mapping sees the state as it was
    EXPECT_EQ(module.control().committedSwitchState(), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_FALSE(module.control().unlocks().back().commit);
    // Relay 5 counts a close only for committed words; the relay test shows the same word counting
    // once when committed.
    EXPECT_EQ(module.control().relayCount(5), 0u);  // uncommitted words are not carried out
    module.proxy.unmap(mapping);
}

TEST(StandinSwitchStateTest, GrowingTheBufferKeepsItsBytesAndZeroFillsTheRest) {
    StandinModule module;
    resetSwitchState(module.proxy, {1, 2, 3, 4});
    tStatus status;

    module.proxy.lock(status);
    // Growing from 4 to 8 bytes under a plain lock, not a reset lock, keeps the old bytes.
    module.proxy.setSwitchStateBufferSize(8, status);
    module.proxy.executeCommandsAndUnlock(nullptr, 0, true, status);

    EXPECT_EQ(module.control().committedSwitchState(),
              (std::vector<uint8_t>{1, 2, 3, 4, 0, 0, 0, 0}));
}

TEST(StandinSwitchStateTest, SizingWithoutTheLockIsRefused) {
    StandinModule module;
    tStatus status;

    // Without any lock the size request gets -52026 and the buffer stays at zero bytes.
    module.proxy.setSwitchStateBufferSize(8, status);

    EXPECT_EQ(status.code, -52026);
    EXPECT_EQ(module.control().switchStateSize(), 0u);
}

TEST(StandinSwitchStateTest, MappingMoreThanTheBufferIsRefused) {
    StandinModule module;
    resetSwitchState(module.proxy, {1, 2, 3, 4});
    tStatus status;
    MemoryMapping mapping;

    // One byte more than the 4-byte buffer makes map return null with -52005.
    EXPECT_EQ(module.proxy.map(1, 5, 1, mapping, status), nullptr);

    EXPECT_EQ(status.code, -52005);
}

TEST(StandinLockTest, BusyAnswersComeFirstThenTheLockIsGranted) {
    StandinModule module;
    // The first two lock requests answer busy; only the third is granted, so lockGrants counts one
    // while all three requests are recorded.
    module.control().setBusyAnswers(2);
    std::vector<int64_t> codes;

    for (int attempt = 0; attempt < 3; ++attempt) {
        tStatus status;
        module.proxy.lock(status);
        codes.push_back(status.code);
    }

    EXPECT_EQ(codes, (std::vector<int64_t>{-52025, -52025, 0}));
    EXPECT_EQ(module.control().lockGrants(), 1u);
    EXPECT_EQ(module.control().lockHolder(), getpid());
    EXPECT_EQ(kzdriver::recordedRequests().size(), 3u);
}

TEST(StandinLockTest, ASecondLockerWaitsInsteadOfHearingBusy) {
    StandinModule module;
    // A second proxy on the same module path, used from another thread, competes with this one for
    // the lock.
    kzhx6::tInterfaceProxy_kzhx6 other;
    tStatus openStatus;
    other.open(module.path.c_str(), openStatus);
    tStatus status;
    module.proxy.lock(status);
    std::atomic<bool> granted{false};
    tStatus otherStatus;

    std::thread waiter([&] {
        other.lock(otherStatus);
        granted = true;
        other.executeCommandsAndUnlock(nullptr, 0, false, otherStatus);
    });
    // The waiter must be seen blocked inside the driver before the release, or the test could not
    // tell waiting from a late start.
    const bool waiting = eventually([&] { return module.control().lockWaiters() == 1; });
    EXPECT_TRUE(waiting);
    EXPECT_FALSE(granted);  // this thread still holds the lock
    module.proxy.executeCommandsAndUnlock(nullptr, 0, false, status);
    waiter.join();

    EXPECT_TRUE(granted);
    EXPECT_EQ(otherStatus.code, 0);
    EXPECT_EQ(module.control().lockGrants(), 2u);
    // Both the main thread and the waiter released, so the lock is free again and the holder reads
    // 0.
    EXPECT_EQ(module.control().lockHolder(), 0);
}

TEST(StandinLockTest, LockingTwiceInOneThreadIsADeadlock) {
    StandinModule module;
    tStatus first;
    tStatus second;

    module.proxy.lock(first);
    // A second lock from the holding thread answers -52015 at once instead of blocking forever;
    // the first lock is left in place.
    module.proxy.lock(second);

    EXPECT_EQ(first.code, 0);
    EXPECT_EQ(second.code, -52015);
}

TEST(StandinLockTest, OnlyTheHolderReleases) {
    StandinModule module;
    tStatus status;
    module.proxy.lock(status);
    tStatus otherStatus;

    // Another thread of the same process is refused with -52026 even though lockHolder reports
    // this process's id, so release is tied to more than the pid.
    std::thread([&] {
        module.proxy.executeCommandsAndUnlock(nullptr, 0, true, otherStatus);
    }).join();

    EXPECT_EQ(otherStatus.code, -52026);
    EXPECT_EQ(module.control().lockHolder(), getpid());
    module.proxy.executeCommandsAndUnlock(nullptr, 0, true, status);
    EXPECT_EQ(status.code, 0);
}

TEST(StandinRelayTest, CommittedClosesCountAndCountersReadAndWrite) {
    StandinModule module;
    tStatus status;
    // Close hardware id 5, apply; close 0 and open 1 in one word; a boundary.
    const uint32_t words[] = {0x040001F7, 0x08000000, 0x040000F1, 0x0C000000};

    module.proxy.lock(status);
    // A plain lock is enough to commit command words; no reset lock is needed.
    module.proxy.executeCommandsAndUnlock(words, 4, true, status);
    // Setting a counter overwrites it, so relay 1 reads 41 whatever the words did to it.
    module.proxy.setRelayCount(1, 41, status);

    EXPECT_EQ(module.proxy.getRelayCount(5, status), 1u);
    EXPECT_EQ(module.proxy.getRelayCount(0, status), 1u);
    EXPECT_EQ(module.proxy.getRelayCount(1, status), 41u);
    // Relay 2 is untouched by the words, so its counter stays at zero.
    EXPECT_EQ(module.proxy.getRelayCount(2, status), 0u);
    EXPECT_EQ(status.code, 0);
}

TEST(StandinRelayTest, RelaysBeyondTheCountersAreRefused) {
    StandinModule module;
    tStatus status;

    // kRelayCounterCount is the first index past the counters, so it is refused with -52005.
    module.proxy.getRelayCount(kzdriver::kRelayCounterCount, status);

    EXPECT_EQ(status.code, -52005);
}

TEST(StandinSettlingTest, AnswersFollowTheScriptThenSettled) {
    StandinModule module;
    // Scripts are stored per module path; each call takes the next scripted answer, whatever
    // timeout it passes.
    kzdriver::scriptWaitForSettle(module.path, {1000, 150});
    kzdriver::scriptIsSettling(module.path, {true});
    tStatus status;

    EXPECT_EQ(module.proxy.waitForSettle(300, status), 1000u);
    EXPECT_EQ(module.proxy.waitForSettle(300, status), 150u);
    // Once the script is used up, waitForSettle answers 0 and isSettling answers false.
    EXPECT_EQ(module.proxy.waitForSettle(300, status), 0u);
    EXPECT_TRUE(module.proxy.isSettling(status));
    EXPECT_FALSE(module.proxy.isSettling(status));

    module.proxy.setSettlingTime(4500, status);
    module.proxy.setSecondTiming(7000, status);
    // The setters reach the driver-side values that the control view reads.
    EXPECT_EQ(module.control().settlingTime(), 4500u);
    EXPECT_EQ(module.control().secondTiming(), 7000u);
    EXPECT_EQ(status.code, 0);
}

TEST(StandinReadingsTest, RawResistanceFollowsTheSelectedTestPort) {
    StandinModule module;
    auto control = module.control();
    // Resistances are set per test port; port 3 is given none and so reads as no contact.
    control.setRawResistance(1, 2000);
    control.setRawResistance(2, 1500);
    control.setTemperature(0x1900);
    tStatus status;

    module.proxy.configureTestPorts(1, status);
    const uint32_t first = module.proxy.readRawResistance(status);
    module.proxy.configureTestPorts(2, status);
    const uint32_t second = module.proxy.readRawResistance(status);
    module.proxy.configureTestPorts(3, status);
    const uint32_t third = module.proxy.readRawResistance(status);

    EXPECT_EQ(first, 2000u);
    EXPECT_EQ(second, 1500u);
    EXPECT_EQ(third, kzdriver::kNoContact);
    // The control view records the last port configured, here 3.
    EXPECT_EQ(control.testPort(), 3u);
    EXPECT_EQ(module.proxy.readTemperature(status), 0x1900u);
    EXPECT_EQ(status.code, 0);
}

class StandinFlashTest : public testing::Test {
protected:
    // sizeof gives the name's length without its terminator only because kFlashWindowName is an
    // array; the window calls take this explicit length.
    static constexpr uint32_t kLength = sizeof kzdriver::kFlashWindowName - 1;
    const char* name = kzdriver::kFlashWindowName;
    StandinModule module;
    tStatus status;
};

TEST_F(StandinFlashTest, TheWindowIsNamedAndSized) {
    char names[64];
    // Filling with 'x' lets the test see which bytes copyWindowNames actually writes, including
    // the zero at the last byte.
    std::memset(names, 'x', sizeof names);

    EXPECT_EQ(module.proxy.getWindowCount(status), 1u);
    module.proxy.copyWindowNames(names, status);
    EXPECT_EQ(module.proxy.getWindowSize(name, kLength, status), kzdriver::kFlashWindowSize);

    EXPECT_STREQ(names, "zpc3FlashWindow");
    EXPECT_EQ(names[63], '\0');
    EXPECT_EQ(status.code, 0);
}

TEST_F(StandinFlashTest, StagedBytesReachTheFlashOnlyWhenCommitted) {
    const uint8_t data[4] = {1, 2, 3, 4};
    uint8_t read[4] = {};

    // The staged write is visible through readRange but not yet in the flash, which still reads
    // 0xFF as untouched flash does.
    module.proxy.writeCachedRange(name, kLength, data, 0x1C000, 4, status);
    module.proxy.readRange(name, kLength, 0x1C000, 4, read, status);
    EXPECT_EQ(std::vector<uint8_t>(read, read + 4), std::vector<uint8_t>(data, data + 4));
    EXPECT_EQ(module.control().readFlash(0x1C000, 4), std::vector<uint8_t>(4, 0xFF));

    // Only commitWindow carries the staged bytes to the flash.
    module.proxy.commitWindow(name, kLength, 0x1C000, 4, false, status);
    EXPECT_EQ(module.control().readFlash(0x1C000, 4), std::vector<uint8_t>(data, data + 4));
    EXPECT_EQ(status.code, 0);
}

TEST_F(StandinFlashTest, RefreshingDropsStagedBytes) {
    const uint8_t data[2] = {7, 7};
    uint8_t read[2] = {};

    module.proxy.writeCachedRange(name, kLength, data, 10, 2, status);
    // Refreshing reloads the range from the flash, so the staged 7s are lost and the read sees
    // 0xFF.
    module.proxy.refreshRange(name, kLength, 10, 2, status);
    module.proxy.readRange(name, kLength, 10, 2, read, status);

    EXPECT_EQ(std::vector<uint8_t>(read, read + 2), std::vector<uint8_t>(2, 0xFF));
    EXPECT_EQ(status.code, 0);
}

TEST_F(StandinFlashTest, WrittenRangesAreCommittedAtOnceAndReadBackFromTheFlash) {
    const uint8_t data[3] = {0xA, 0xB, 0xC};
    uint8_t read[3] = {};
    // The control view writes the flash directly, bypassing the window's staging, so
    // refreshAndReadRange must go back to the flash to see these bytes.
    module.control().writeFlash(100, {1, 1, 1});

    // The last three bytes of the window are still inside it; passing true commits them at once.
    module.proxy.writeRange(name, kLength, data, kzdriver::kFlashWindowSize - 3, 3, true, status);
    module.proxy.refreshAndReadRange(name, kLength, 100, 3, read, status);

    EXPECT_EQ(module.control().readFlash(kzdriver::kFlashWindowSize - 3, 3),
              std::vector<uint8_t>(data, data + 3));
    EXPECT_EQ(std::vector<uint8_t>(read, read + 3), std::vector<uint8_t>(3, 1));
    EXPECT_EQ(status.code, 0);
}

TEST_F(StandinFlashTest, RangesBeyondTheWindowAndOtherNamesAreRefused) {
    uint8_t read[2] = {};
    tStatus beyond;
    tStatus wrapping;
    tStatus unknown;

    // Offset size-1 with length 2 runs one byte past the window.
    module.proxy.readRange(name, kLength, kzdriver::kFlashWindowSize - 1, 2, read, beyond);
    // Offset 1 plus the largest length wraps round to 0, so the range check must not be fooled by
    // the overflow.
    module.proxy.readRange(name, kLength, 1, ~uint64_t{0}, read, wrapping);
    // Any name other than the window's gets -52006.
    module.proxy.getWindowSize("otherWindow", 11, unknown);

    EXPECT_EQ(beyond.code, -52005);
    EXPECT_EQ(wrapping.code, -52005);
    EXPECT_EQ(unknown.code, -52006);
}

TEST(StandinUnservedTest, StorageMapAndControllerRequestsAreNotSupported) {
    StandinModule module;
    tStatus storageMap;
    tStatus controller;

    module.proxy.getStorageMapCount(storageMap);
    module.proxy.armRequest04(controller);

    EXPECT_EQ(storageMap.code, -52002);
    EXPECT_EQ(controller.code, -52002);
}

}  // namespace

namespace {

TEST(StandinRootTest, TheEnvironmentNamesTheRootWhenNoTreeIsLaidOut) {
    ::setenv("KZ_STANDIN_PROCFS_ROOT", "/tmp/elsewhere", 1);
    // With no tree laid out, the environment variable names the root and a trailing slash is
    // added.
    const std::string fromEnvironment = kzport::procfsRoot();
    ::unsetenv("KZ_STANDIN_PROCFS_ROOT");
    const std::string byDefault = kzport::procfsRoot();
    std::string duringTree;
    {
        kzdriver::DeviceTree tree;
        // While a tree exists, its root wins over the default.
        duringTree = kzport::procfsRoot();
        EXPECT_EQ(duringTree, tree.root());
    }

    EXPECT_EQ(fromEnvironment, "/tmp/elsewhere/");
    EXPECT_EQ(byDefault, "/proc/driver/kz/");
    // Destroying the tree restores the default root.
    EXPECT_EQ(kzport::procfsRoot(), byDefault);
}

// The copies of the port inside loaded libraries have no setting of their own: they find the
// tree through the environment.
TEST(StandinRootTest, ATreeIsTheDeviceNodeRootAndIsNamedInTheEnvironment) {
    // Without a tree or setting, device nodes are under /dev.
    EXPECT_STREQ(kzport::deviceNodeRoot(), "/dev");
    ::setenv(kzdriver::kDeviceNodeRootVariable, "/tmp/nodes/", 1);
    {
        kzdriver::DeviceTree tree;
        // The tree's node root sits inside its own folder and overrides the variable set just
        // before.
        EXPECT_EQ(tree.deviceNodeRoot(), tree.folder() + "/dev");
        EXPECT_EQ(kzport::deviceNodeRoot(), tree.deviceNodeRoot());
        EXPECT_STREQ(::getenv(kzdriver::kDeviceNodeRootVariable), tree.deviceNodeRoot().c_str());
        EXPECT_STREQ(::getenv(kzdriver::kProcfsRootVariable), tree.root().c_str());
    }
    // After the tree, the earlier setting comes back, read without its trailing slash.
    EXPECT_STREQ(kzport::deviceNodeRoot(), "/tmp/nodes");
    ::unsetenv(kzdriver::kDeviceNodeRootVariable);
    // The procfs variable was unset before the tree, so the tree leaves it unset again.
    EXPECT_EQ(::getenv(kzdriver::kProcfsRootVariable), nullptr);
}

TEST(StandinRootTest, NodesComeAndGoInTheDriversNodeFolder) {
    kzdriver::DeviceTree tree;
    const std::filesystem::path folder = tree.deviceNodeRoot() + "/kz";
    // Lists the file names in the node folder; the folder must exist, or the directory iterator
    // throws.
    const auto nodes = [&] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.insert(entry.path().filename());
        }
        return names;
    };
    EXPECT_EQ(tree.nodeFolder(), folder);
    // The node folder is not created with the tree, only once a node is added.
    EXPECT_FALSE(std::filesystem::exists(folder));

    // With no driver or index given, addNode uses kzhx6_driver_kzhx6 and 0, joins the parts with
    // backslashes, and returns the full node path.
    EXPECT_EQ(tree.addNode("device0"), (folder / "device0\\kzhx6_driver_kzhx6\\0").string());
    tree.addNode("device1", "other", "2");
    EXPECT_EQ(nodes(), (std::set<std::string>{"device0\\kzhx6_driver_kzhx6\\0",
                                              "device1\\other\\2"}));
    // Nodes are removed by device name alone, leaving the other node in place.
    tree.removeNode("device0");
    EXPECT_EQ(nodes(), std::set<std::string>{"device1\\other\\2"});

    tree.removeNodeFolder();
    EXPECT_FALSE(std::filesystem::exists(folder));
    // Recreating the folder leaves it empty; removed nodes do not come back.
    tree.makeNodeFolder();
    EXPECT_TRUE(nodes().empty());
}

}  // namespace
