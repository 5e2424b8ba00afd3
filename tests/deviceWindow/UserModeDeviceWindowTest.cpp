// The user-mode window over the stand-in driver's flash window.
#include "deviceWindow/UserModeDeviceWindow.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kzhx6_driverSharedSource/StandinModule.h"
#include "kzhx6_driverSharedSource/kernelInterface/RequestCodes.h"

namespace {

using devicewindow::UserModeDeviceWindow;
using kztest::StandinModule;
using nKZVOLDS100::tStatus;
using Bytes = std::vector<uint8_t>;

constexpr uint64_t kFlashSize = kzdriver::kFlashWindowSize;
constexpr int64_t kIoError = nKZVOLDS100::kzvolderr_ioError;

// Codes of the requests this process sent since the last clear.
std::vector<uint32_t> sentCodes() {
    std::vector<uint32_t> codes;
    for (const auto& request : kzdriver::recordedRequests()) {
        codes.push_back(request.code);
    }
    return codes;
}

// The bytes the flash starts with in these tests: neither zero nor erased.
uint8_t patternByte(uint64_t offset) {
    return static_cast<uint8_t>(0x40 + offset % 0x80);
}

Bytes pattern(uint64_t offset, uint64_t size) {
    Bytes bytes(size);
    for (uint64_t at = 0; at < size; ++at) {
        bytes[at] = patternByte(offset + at);
    }
    return bytes;
}

class UserModeDeviceWindowTest : public testing::Test {
protected:
    // The members, including window and its size request, are built before this body runs. Filling
    // the flash and then clearing the log leaves each test with the pattern on the device and an
    // empty request log. The window's cache is not loaded yet, so its first access sees the
    // pattern.
    UserModeDeviceWindowTest() {
        module.control().writeFlash(0, pattern(0, kFlashSize));
        kzdriver::clearRecordedRequests();
    }

    Bytes read(uint64_t offset, uint64_t size, tStatus& with) {
        Bytes out(size, 0);
        window.read(offset, size, out.data(), with);
        return out;
    }
    Bytes flash(uint64_t offset, uint64_t size) const {
        return module.control().readFlash(offset, size);
    }
    // The scripted EIO answer is attached to this module's path and the given request code. The
    // tests below expect a later request with the same code to succeed.
    void failNext(uint32_t code) {
        kzdriver::scriptAnswer(module.path, code, kzdriver::ScriptedAnswer{EIO, {}});
    }

    StandinModule module;
    tStatus status;
    // Declared after module and status so both exist when the window is built from them.
    UserModeDeviceWindow window{&module.proxy, kzdriver::kFlashWindowName, status};
};

TEST_F(UserModeDeviceWindowTest, BuildingTheWindowAsksOnlyForItsSize) {
    // The fixture's own window already asked for its size, so the log is cleared again and only
    // other's requests count.
    kzdriver::clearRecordedRequests();
    UserModeDeviceWindow other(&module.proxy, kzdriver::kFlashWindowName, status);

    EXPECT_EQ(sentCodes(), std::vector<uint32_t>{kzhx6::request::kGetWindowSize});
    EXPECT_EQ(other.getSize(), kFlashSize);
    EXPECT_EQ(status.code, 0);
}

TEST_F(UserModeDeviceWindowTest, AWindowTheDriverDoesNotKnowHasSizeZero) {
    // A name the driver does not know still constructs without error but with size 0, so any later
    // access is refused as an invalid parameter.
    UserModeDeviceWindow unknown(&module.proxy, "otherWindow", status);
    uint8_t out = 0;
    tStatus access;

    unknown.read(0, 1, &out, access);

    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(unknown.getSize(), 0u);
    EXPECT_EQ(access.code, nKZVOLDS100::kzvolderr_invalidParameter);
}

TEST_F(UserModeDeviceWindowTest, RefreshAsTheFirstAccessMakesExactlyOneRequest) {
    // The log is checked before the read, so it covers only the refresh. The refresh alone made
    // one kReadRange and no separate whole-window load first.
    window.refresh(0x100, 4, status);

    EXPECT_EQ(sentCodes(), std::vector<uint32_t>{kzhx6::request::kReadRange});
    EXPECT_EQ(read(0x100, 4, status), pattern(0x100, 4));
    EXPECT_EQ(status.code, 0);
}

TEST_F(UserModeDeviceWindowTest, ReadsAndWritesStayInTheCacheUntilACommit) {
    const Bytes data = {1, 2, 3, 4};

    // This first read loads the cache, and clearing afterwards leaves only what the write and read
    // below cause.
    EXPECT_EQ(read(0x1C000, 4, status), pattern(0x1C000, 4));
    kzdriver::clearRecordedRequests();
    window.write(data.data(), 0x1C000, 4, status);
    EXPECT_EQ(read(0x1C000, 4, status), data);
    EXPECT_TRUE(sentCodes().empty());
    EXPECT_EQ(flash(0x1C000, 4), pattern(0x1C000, 4));

    // Only the commit sends kWriteRange, and it carries the cached bytes to the flash.
    window.commit(0x1C000, 4, false, status);

    EXPECT_EQ(sentCodes(), std::vector<uint32_t>{kzhx6::request::kWriteRange});
    EXPECT_EQ(flash(0x1C000, 4), data);
    EXPECT_EQ(status.code, 0);
}

TEST_F(UserModeDeviceWindowTest, OtherWritersAreSeenOnlyAfterARefresh) {
    // This read loads the cache before the flash changes, so the next read still sees the old
    // pattern.
    read(0, 1, status);
    module.control().writeFlash(0x20, {9, 9});

    EXPECT_EQ(read(0x20, 2, status), pattern(0x20, 2));
    window.refresh(0x20, 2, status);
    EXPECT_EQ(read(0x20, 2, status), (Bytes{9, 9}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(UserModeDeviceWindowTest, StagedBytesReachTheDriversCacheButNotTheFlash) {
    const Bytes data = {5, 6};
    window.write(data.data(), 0x40, 2, status);

    // stageRange pushes the cached bytes to the driver, and the proxy read below sees them there
    // while the flash still holds the pattern.
    window.stageRange(0x40, 2, status);

    Bytes driverCache(2, 0);
    // The length passed excludes the name array's terminating NUL.
    module.proxy.readRange(kzdriver::kFlashWindowName, sizeof kzdriver::kFlashWindowName - 1, 0x40,
                           2, driverCache.data(), status);
    EXPECT_EQ(driverCache, data);
    EXPECT_EQ(flash(0x40, 2), pattern(0x40, 2));
    EXPECT_EQ(status.code, 0);
}

TEST_F(UserModeDeviceWindowTest, RefreshAndReadAndWriteAndCommitAreNotSupported) {
    uint8_t byte = 0;
    tStatus refreshAndRead;
    tStatus writeAndCommit;

    window.refreshAndRead(0, 1, &byte, refreshAndRead);
    window.writeAndCommit(&byte, 0, 1, true, writeAndCommit);

    EXPECT_EQ(refreshAndRead.code, nKZVOLDS100::kzvolderr_featureUnsupported);
    EXPECT_EQ(writeAndCommit.code, nKZVOLDS100::kzvolderr_featureUnsupported);
    // Both calls are refused before any request is sent.
    EXPECT_TRUE(sentCodes().empty());
}

TEST_F(UserModeDeviceWindowTest, RefusedArgumentsMakeNoRequest) {
    uint8_t byte = 0;
    // The calls cover a null output, null input, an offset equal to the size, a wrapping size, a
    // commit one byte past the end (kFlashSize - 1 + 2), a wrapping refresh and a stage offset
    // past the size even with length zero.
    const std::vector<std::function<void(tStatus&)>> calls = {
        [&](tStatus& s) { window.read(0, 1, nullptr, s); },
        [&](tStatus& s) { window.write(nullptr, 0, 1, s); },
        [&](tStatus& s) { window.read(kFlashSize, 1, &byte, s); },
        [&](tStatus& s) { window.read(1, ~uint64_t{0}, &byte, s); },
        [&](tStatus& s) { window.commit(kFlashSize - 1, 2, true, s); },
        [&](tStatus& s) { window.refresh(1, ~uint64_t{0}, s); },
        [&](tStatus& s) { window.stageRange(kFlashSize + 1, 0, s); },
    };
    for (size_t at = 0; at < calls.size(); ++at) {
        tStatus refused;
        calls[at](refused);
        EXPECT_EQ(refused.code, nKZVOLDS100::kzvolderr_invalidParameter) << "call " << at;
    }
    EXPECT_TRUE(sentCodes().empty());
}

// A failed whole-window load must not leave a zero-filled cache behind: a later commit of a
// range would flash zeros where the caller wrote nothing.
TEST_F(UserModeDeviceWindowTest, AFailedLoadLeavesNothingThatACommitCouldFlash) {
    uint8_t byte = 0;
    // Only the next kReadRange fails, which is the whole-window load this read triggers.
    failNext(kzhx6::request::kReadRange);
    tStatus failedLoad;
    window.read(0x200, 1, &byte, failedLoad);
    EXPECT_EQ(failedLoad.code, kIoError);

    const Bytes data = {0xA1, 0xA2};
    window.write(data.data(), 0x204, 2, status);
    // The log below shows a second load before the write request. The commit therefore flashes
    // 0x200..0x20F from device bytes plus the two written ones, so expected[4] and expected[5] are
    // offsets 0x204 and 0x205.
    window.commit(0x200, 16, false, status);

    Bytes expected = pattern(0x200, 16);
    expected[4] = 0xA1;
    expected[5] = 0xA2;
    EXPECT_EQ(flash(0x200, 16), expected);
    EXPECT_EQ(sentCodes(),
              (std::vector<uint32_t>{kzhx6::request::kReadRange, kzhx6::request::kReadRange,
                                     kzhx6::request::kWriteRange}));
    EXPECT_EQ(status.code, 0);
}

// A commit that fails part-way takes the device's bytes back into the cache: the next
// successful commit of an overlapping range must not flash the failed call's values.
TEST_F(UserModeDeviceWindowTest, ACommitFailingPartWayLeavesNothingStaged) {
    const Bytes failed = {1, 2, 3, 4, 5, 6, 7, 8};
    window.write(failed.data(), 0x300, 8, status);
    // The flash takes the first two bytes and then fails, so the device holds 1, 2 followed by the
    // pattern, and the read shows the cache now matches the device.
    module.control().failNextFlashWrite(2);
    tStatus failedCommit;
    window.commit(0x300, 8, true, failedCommit);
    EXPECT_EQ(failedCommit.code, kIoError);
    Bytes device = pattern(0x300, 8);
    device[0] = 1;
    device[1] = 2;
    EXPECT_EQ(flash(0x300, 8), device);
    EXPECT_EQ(read(0x300, 8, status), device);

    const uint8_t later = 0xEE;
    window.write(&later, 0x310, 1, status);
    // This commit covers 0x300..0x31F. Offsets 0x302..0x307 keep the pattern, so the failed values
    // 3..8 were not kept as staged bytes, and only 0xEE at 0x310 is new.
    window.commit(0x300, 0x20, false, status);

    EXPECT_EQ(flash(0x300, 8), device);
    EXPECT_EQ(flash(0x310, 1), Bytes{0xEE});
    EXPECT_EQ(status.code, 0);
}

// A refresh that fails leaves the range in doubt, so the whole cache goes and the next access
// loads the window again.
TEST_F(UserModeDeviceWindowTest, AFailedRefreshDropsTheCache) {
    const uint8_t staged = 0x77;
    window.write(&staged, 0x10, 1, status);
    failNext(kzhx6::request::kReadRange);
    tStatus failedRefresh;
    window.refresh(0x10, 1, failedRefresh);
    EXPECT_EQ(failedRefresh.code, kIoError);
    kzdriver::clearRecordedRequests();

    // The staged 0x77 is gone and exactly one kReadRange reloads the window.
    EXPECT_EQ(read(0x10, 1, status), pattern(0x10, 1));
    EXPECT_EQ(sentCodes(), std::vector<uint32_t>{kzhx6::request::kReadRange});
    EXPECT_EQ(status.code, 0);
}

TEST_F(UserModeDeviceWindowTest, FailuresNameTheWindowSource) {
    uint8_t byte = 0;
    // The read is refused as out of range, and the status names the component and the source file.
    window.read(kFlashSize, 1, &byte, status);

    EXPECT_STREQ(status.component, "kzhx6");
    EXPECT_NE(std::string(status.file).find("deviceWindow/UserModeDeviceWindow"),
              std::string::npos);
}

}  // namespace
