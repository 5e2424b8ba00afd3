// The switch-state lock against the stand-in kernel driver.
#include <errno.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "kzdriver/StandinDriver.h"
#include "kzhx6_driverSharedSource/kernelInterface/RequestCodes.h"
#include "kzhx6_driverSharedSource/kernelInterface/tInterfaceProxy_kzhx6.h"
#include "kzvold/StatusCodes.h"
#include "sass/kernelResourceLock/AutoSwitchStateBufferLock.h"
#include "support/RaisedError.h"

namespace sass {
namespace {

using kzhx6::nKZVOLD000::MemoryMapping;
using nKZVOLDS100::tStatus;

// Eight bytes covers the writes at offsets 0 and 1 and the all-zero comparison of the committed
// state after a roll-back.
constexpr uint32_t kSize = 8;

// Counts recorded requests carrying this code. The fixture clears the record at the end of its
// constructor, so only the test body's requests are counted.
size_t sent(uint32_t code) {
    size_t n = 0;
    for (const kzdriver::RecordedRequest& request : kzdriver::recordedRequests()) {
        n += request.code == code ? 1 : 0;
    }
    return n;
}

// A stand-in module whose switch-state buffer is sized and mapped.
class StandinLockTest : public testing::Test {
protected:
    // tree_, path_ and control_ are declared in that order, so each is built from one that already
    // exists. Reordering the fields would hand addModule's path, or the module control, an unbuilt
    // member.
    StandinLockTest() : path_(tree_.addModule()) {
        tStatus status;
        proxy_.open(path_.c_str(), status);
        {
            AutoSwitchStateBufferLock lock(&proxy_, true);
            proxy_.setSwitchStateBufferSize(kSize, status);
            lock.commit();
            lock.release();
        }
        // buffer_ points at the mapped switch-state bytes, which the tests write directly while
        // they hold the lock.
        buffer_ = static_cast<uint8_t*>(proxy_.map(1, kSize, 1, mapping_, status));
        EXPECT_EQ(status.code, 0);
        // Setup's own lock, unlock and map requests are wiped here so that the tests count only
        // their own.
        kzdriver::clearRecordedRequests();
        control_.clearUnlocks();
    }
    ~StandinLockTest() override { proxy_.unmap(mapping_); }

    kzdriver::DeviceTree tree_;
    std::string path_;
    kzhx6::tInterfaceProxy_kzhx6 proxy_;
    kzdriver::ModuleControl control_{path_};
    MemoryMapping mapping_;
    uint8_t* buffer_ = nullptr;
};

TEST_F(StandinLockTest, BusyAnswersAreSentAgainUntilTheLockIsGranted) {
    control_.setBusyAnswers(2);
    {
        AutoSwitchStateBufferLock lock(&proxy_, false);
        EXPECT_EQ(control_.lockHolder(), getpid());
        lock.release();
    }
    EXPECT_EQ(sent(kzhx6::request::kLock), 3u);
    EXPECT_EQ(control_.busyAnswersLeft(), 0u);
    EXPECT_EQ(control_.lockHolder(), 0);
}

TEST_F(StandinLockTest, ACommittedReleaseKeepsTheBufferAndCarriesTheWords) {
    {
        AutoSwitchStateBufferLock lock(&proxy_, false);
        buffer_[0] = 0x5A;
        lock.appendCommands({0x040001F7, 0x08000000});
        lock.commit();
        lock.release();
    }
    EXPECT_EQ(control_.committedSwitchState()[0], 0x5A);
    const std::vector<kzdriver::UnlockRecord> unlocks = control_.unlocks();
    ASSERT_EQ(unlocks.size(), 1u);
    EXPECT_TRUE(unlocks[0].commit);
    EXPECT_EQ(unlocks[0].words, (std::vector<uint32_t>{0x040001F7, 0x08000000}));
    // Relay 5's count rises here after the commit, but stays 0 in the roll-back test, so the words
    // are acted on only when committed.
    EXPECT_EQ(control_.relayCount(5), 1u);
}

TEST_F(StandinLockTest, AnUncommittedReleaseRollsTheBufferBack) {
    EXPECT_THROW(
        {
            AutoSwitchStateBufferLock lock(&proxy_, false);
            buffer_[0] = 0x5A;
            lock.appendCommands({0x040001F7, 0x08000000});
            throw std::runtime_error("the operation failed midway");
        },
        std::runtime_error);
    EXPECT_EQ(buffer_[0], 0);
    EXPECT_EQ(control_.committedSwitchState(), std::vector<uint8_t>(kSize, 0));
    ASSERT_EQ(control_.unlocks().size(), 1u);
    EXPECT_FALSE(control_.unlocks()[0].commit);
    EXPECT_EQ(control_.relayCount(5), 0u);
    EXPECT_EQ(control_.lockHolder(), 0);
}

// Because the lock was never granted, the destructor does not run an unlock. The driver's ENODEV
// reaches the caller as resourceNotFound.
TEST_F(StandinLockTest, AMissingDeviceIsRaisedWithoutAnUnlock) {
    kzdriver::scriptAnswer(path_, kzhx6::request::kLock, kzdriver::ScriptedAnswer{ENODEV, {}});
    const kztest::RaisedError error =
        kztest::raisedBy([&] { AutoSwitchStateBufferLock lock(&proxy_, false); });
    EXPECT_EQ(error.code, nKZVOLDS100::kzvolderr_resourceNotFound);
    EXPECT_EQ(sent(kzhx6::request::kExecuteCommandsAndUnlock), 0u);
    EXPECT_EQ(control_.lockHolder(), 0);
}

TEST_F(StandinLockTest, AnInterruptedUnlockIsSentAgainSoTheModuleIsReleased) {
    kzdriver::scriptAnswer(path_, kzhx6::request::kExecuteCommandsAndUnlock,
                           kzdriver::ScriptedAnswer{EINTR, {}});
    {
        AutoSwitchStateBufferLock lock(&proxy_, false);
        buffer_[1] = 3;
        lock.appendCommands({0x0C000000});
        lock.commit();
        lock.release();
    }
    EXPECT_EQ(sent(kzhx6::request::kExecuteCommandsAndUnlock), 2u);
    EXPECT_EQ(control_.lockHolder(), 0);
    ASSERT_EQ(control_.unlocks().size(), 1u);
    EXPECT_EQ(control_.unlocks()[0].words, std::vector<uint32_t>{0x0C000000});
    EXPECT_EQ(control_.committedSwitchState()[1], 3);
}

TEST_F(StandinLockTest, AFailedCommitIsNotSuccess) {
    kzdriver::scriptAnswer(path_, kzhx6::request::kExecuteCommandsAndUnlock,
                           kzdriver::ScriptedAnswer{EIO, {}});
    const kztest::RaisedError error = kztest::raisedBy([&] {
        AutoSwitchStateBufferLock lock(&proxy_, false);
        lock.commit();
        lock.release();
    });
    EXPECT_EQ(error.code, nKZVOLDS100::kzvolderr_ioError);
    EXPECT_EQ(sent(kzhx6::request::kExecuteCommandsAndUnlock), 1u);
    kzdriver::clearScripts();
    // The scripted failure left the stand-in's lock held; release it for the fixture's end.
    tStatus status;
    proxy_.executeCommandsAndUnlock(nullptr, 0, false, status);
}

}  // namespace
}  // namespace sass
