/*
 * Pins the simulated device window's behaviour. A new window reads back as all 0xFF, and only
 * committed bytes survive a refresh. Bytes around written runs stay erased even across cache block
 * edges. A range past the end or one whose end wraps fails with kOutOfRange, and an impossible
 * size fails with memory full and leaves size zero.
 */
#include "deviceWindow/SimulatedDeviceWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kzRegiTools/StatusCodes.h"

namespace {

using devicewindow::SimulatedDeviceWindow;
using nKZVOLDS100::tStatus;

// 0x20000 is 131072 bytes, large enough to span many cache blocks.
constexpr uint64_t kFlashSize = 0x20000;

TEST(SimulatedDeviceWindowTest, AFreshWindowIsErasedToItsLastByte) {
    tStatus status;
    SimulatedDeviceWindow window(kFlashSize, status);
    std::vector<uint8_t> all(kFlashSize, 0);
    uint8_t last = 0;
    uint8_t beyond[1] = {0x11};
    tStatus outside;

    window.read(0, kFlashSize, all.data(), status);
    window.read(kFlashSize - 1, 1, &last, status);
    // Offset kFlashSize is one past the last byte. The read uses its own status so that status can
    // still show the in-range reads succeeded, and beyond keeping 0x11 shows nothing was copied
    // out.
    window.read(kFlashSize, 1, beyond, outside);

    EXPECT_EQ(window.getSize(), kFlashSize);
    EXPECT_EQ(all, std::vector<uint8_t>(kFlashSize, 0xFF));
    EXPECT_EQ(last, 0xFF);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(outside.code, kzregitools::kOutOfRange);
    EXPECT_EQ(beyond[0], 0x11);
}

TEST(SimulatedDeviceWindowTest, CommittedBytesStayAndUncommittedOnesAreRefreshedAway) {
    tStatus status;
    SimulatedDeviceWindow window(64, status);
    const uint8_t kept[2] = {1, 2};
    const uint8_t dropped[2] = {3, 4};
    uint8_t out[4] = {};

    // Bytes 0..1 reach the store, while bytes 2..3 stay only in the cache. The refresh reloads
    // 0..3 from the store, dropping 3 and 4, and refreshAndRead reads the store again, giving 1,
    // 2, 0xFF, 0xFF.
    window.writeAndCommit(kept, 0, 2, false, status);
    window.write(dropped, 2, 2, status);
    window.refresh(0, 4, status);
    window.refreshAndRead(0, 4, out, status);

    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{1, 2, 0xFF, 0xFF}));
    EXPECT_EQ(status.code, 0);
}

TEST(SimulatedDeviceWindowTest, BytesAroundWrittenRunsStayErasedAcrossBlocksOfTheCache) {
    // An odd size: the last block of the cache is a part one.
    constexpr uint64_t kSize = 3 * 4096 + 5;
    const struct {
        uint64_t offset;
        std::vector<uint8_t> bytes;
    } runs[] = {{4094, {1, 2, 3, 4}}, {kSize - 2, {5, 6}}, {9000, {7}}};
    tStatus status;
    SimulatedDeviceWindow window(kSize, status);
    std::vector<uint8_t> expected(kSize, 0xFF);
    for (const auto& run : runs) {
        window.writeAndCommit(run.bytes.data(), run.offset, run.bytes.size(), false, status);
        std::copy(run.bytes.begin(), run.bytes.end(), expected.begin() + run.offset);
    }
    std::vector<uint8_t> cached(kSize, 0);
    std::vector<uint8_t> stored(kSize, 0);

    // read returns the cached view and refreshAndRead the stored one, so both must match for
    // commits to have reached the store without touching neighbours.
    window.read(0, kSize, cached.data(), status);
    window.refreshAndRead(0, kSize, stored.data(), status);

    EXPECT_EQ(cached, expected);
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(status.code, 0);
}

TEST(SimulatedDeviceWindowTest, ARangeThatWrapsIsOutOfRange) {
    tStatus status;
    SimulatedDeviceWindow window(64, status);
    uint8_t out[1];
    tStatus wrapping;

    // 1 + ~0 wraps to 0 in uint64_t, so an end check done by plain addition would see a range
    // ending before the size.
    window.read(1, ~uint64_t{0}, out, wrapping);

    EXPECT_EQ(wrapping.code, kzregitools::kOutOfRange);
}

TEST(SimulatedDeviceWindowTest, AnUnallocatableSizeFailsWithMemoryFull) {
    tStatus status;
    // No buffer of ~0 bytes can be allocated, and the window reports memory full with size 0
    // rather than a partly built state.
    SimulatedDeviceWindow window(~uint64_t{0}, status);

    EXPECT_EQ(status.code, nKZVOLDS100::kzvolderr_memoryFull);
    EXPECT_EQ(window.getSize(), 0u);
}

}  // namespace
