/*
 * Checks MemoryWindow, a byte cache over an accessor that records each call as a string and can be
 * told to fail by call name. Cells are unloaded, synchronized or modified. A read loads only
 * unloaded runs, a write marks changed cells modified, and a commit stores the modified runs; a
 * forced commit loads missing bytes and stores the whole range. A refresh reloads the range.
 * Device work is wrapped in begin/end bracket calls. Null buffers, out-of-range arguments or a
 * status that already holds an error make a call do nothing.
 */
#include "deviceWindow/memoryWindow/MemoryWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "RecordingAccessor.h"
#include "kzRegiTools/StatusCodes.h"

namespace {

using devicewindow::MemoryWindow;
using kztest::RecordingAccessor;
using nKZVOLDS100::tStatus;
using Calls = std::vector<std::string>;

std::vector<uint8_t> counting(size_t size) {
    std::vector<uint8_t> bytes(size);
    // Device bytes start at 100 and count up, so byte i holds 100 + i and each loaded value shows
    // its offset.
    std::iota(bytes.begin(), bytes.end(), uint8_t{100});
    return bytes;
}

class MemoryWindowTest : public testing::Test {
protected:
    // Calls made from now on.
    Calls callsSince(size_t mark) const {
        // mark is an earlier calls.size(), so only the calls made after it are returned.
        return Calls(accessor.calls.begin() + static_cast<long>(mark), accessor.calls.end());
    }
    std::vector<uint8_t> read(uint64_t offset, uint64_t size) {
        std::vector<uint8_t> out(size);
        window.read(offset, size, out.data(), status);
        return out;
    }

    RecordingAccessor accessor{counting(16)};
    tStatus status;
    // Members are built in declaration order, so accessor and status exist before the window that
    // takes them.
    MemoryWindow window{&accessor, status};
};

TEST_F(MemoryWindowTest, BuildingTheWindowTouchesNothingAndSizesItByTheAccessor) {
    EXPECT_EQ(window.getSize(), 16u);
    EXPECT_TRUE(accessor.calls.empty());
    EXPECT_EQ(window.cellAt(0).state, MemoryWindow::kUnloaded);
    // An unloaded cell holds 0xFF until it is loaded.
    EXPECT_EQ(window.cellAt(0).value, 0xFF);
}

TEST_F(MemoryWindowTest, ReadsLoadOnlyTheRunsTheCacheLacksInOneBracket) {
    EXPECT_EQ(read(2, 2), (std::vector<uint8_t>{102, 103}));
    EXPECT_EQ(accessor.calls, (Calls{"beginRead", "read 2 2", "endRead"}));

    const size_t mark = accessor.calls.size();
    EXPECT_EQ(read(0, 8), (std::vector<uint8_t>{100, 101, 102, 103, 104, 105, 106, 107}));
    // Bytes 2 and 3 are already cached, so the 0..8 read loads only the two missing runs, both
    // inside one read bracket.
    EXPECT_EQ(callsSince(mark), (Calls{"beginRead", "read 0 2", "read 4 4", "endRead"}));

    const size_t known = accessor.calls.size();
    read(0, 8);
    // Everything in 0..8 is cached now, so no accessor call is made.
    EXPECT_EQ(callsSince(known), Calls{});
    EXPECT_EQ(status.code, 0);
}

TEST_F(MemoryWindowTest, WritingTheByteASynchronizedCellHoldsStoresNothing) {
    const std::vector<uint8_t> same = read(0, 4);
    const size_t mark = accessor.calls.size();

    window.write(same.data(), 0, 4, status);
    window.commit(0, 4, false, status);

    // Writing bytes equal to the cached ones leaves the cells synchronized, so the unforced commit
    // finds nothing to store and opens no bracket.
    EXPECT_EQ(callsSince(mark), Calls{});
    EXPECT_EQ(window.cellAt(3).state, MemoryWindow::kSynchronized);
    EXPECT_EQ(status.code, 0);
}

TEST_F(MemoryWindowTest, AForcedCommitOfAnUnreadRangeKeepsTheDevicesOtherBytes) {
    const uint8_t data[2] = {1, 2};
    window.write(data, 2, 2, status);
    EXPECT_EQ(window.cellAt(2).state, MemoryWindow::kModified);

    // The forced commit of 0..8 first loads the unloaded runs around the modified bytes 2 and 3,
    // then stores the whole range in one write, so offsets 0, 1 and 4..7 go back with the device's
    // own values.
    window.commit(0, 8, true, status);

    EXPECT_EQ(accessor.calls, (Calls{"beginRead", "read 0 2", "read 4 4", "endRead", "beginWrite",
                                     "write 0 8", "endWrite"}));
    EXPECT_EQ(std::vector<uint8_t>(accessor.bytes.begin(), accessor.bytes.begin() + 8),
              (std::vector<uint8_t>{100, 101, 1, 2, 104, 105, 106, 107}));
    EXPECT_EQ(window.cellAt(5).state, MemoryWindow::kSynchronized);
    EXPECT_EQ(status.code, 0);
}

TEST_F(MemoryWindowTest, TwoChangedRunsAreStoredInsideOneWriteBracket) {
    read(0, 8);
    const uint8_t one = 1;
    const uint8_t two[2] = {2, 2};
    window.write(&one, 1, 1, status);
    window.write(two, 5, 2, status);
    const size_t mark = accessor.calls.size();

    window.commit(0, 8, false, status);

    // The two modified runs, byte 1 and bytes 5..6, are stored by separate writes that share one
    // write bracket.
    EXPECT_EQ(callsSince(mark), (Calls{"beginWrite", "write 1 1", "write 5 2", "endWrite"}));
    EXPECT_EQ(accessor.bytes[1], 1);
    EXPECT_EQ(accessor.bytes[6], 2);
    EXPECT_EQ(status.code, 0);
}

TEST_F(MemoryWindowTest, RefreshDropsUncommittedChanges) {
    const uint8_t data[3] = {7, 7, 7};
    window.write(data, 4, 3, status);

    // refresh reloads the range over the modified cells, so the written 7s reach neither the
    // device nor later reads.
    window.refresh(4, 3, status);

    EXPECT_EQ(read(4, 3), (std::vector<uint8_t>{104, 105, 106}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(MemoryWindowTest, RefreshAndReadReloadsKnownBytesToo) {
    read(0, 4);
    accessor.bytes[1] = 42;  // changed on the device behind the cache
    std::vector<uint8_t> out(4);
    const size_t mark = accessor.calls.size();

    // Unlike read, refreshAndRead reloads bytes that are already cached, picking up the 42 in one
    // read of all four.
    window.refreshAndRead(0, 4, out.data(), status);

    EXPECT_EQ(out, (std::vector<uint8_t>{100, 42, 102, 103}));
    EXPECT_EQ(callsSince(mark), (Calls{"beginRead", "read 0 4", "endRead"}));
}

TEST_F(MemoryWindowTest, WriteAndCommitStoresWithoutLoading) {
    const uint8_t data[2] = {9, 8};

    // Nothing was cached, yet no read happens: the new bytes are stored directly.
    window.writeAndCommit(data, 10, 2, false, status);

    EXPECT_EQ(accessor.calls, (Calls{"beginWrite", "write 10 2", "endWrite"}));
    EXPECT_EQ(accessor.bytes[10], 9);
    EXPECT_EQ(accessor.bytes[11], 8);
}

TEST_F(MemoryWindowTest, AFailedStoreDropsTheRunSoTheNextReadFetchesTheDevice) {
    const uint8_t data[2] = {1, 2};
    read(0, 2);
    window.write(data, 0, 2, status);
    accessor.failures["write"] = -52024;

    // After a failed store the cells go back to unloaded with 0xFF, so the next read loads the
    // device's 100 and 101 instead of keeping the unstored 1 and 2.
    window.commit(0, 2, false, status);

    EXPECT_EQ(status.code, -52024);
    EXPECT_EQ(window.cellAt(0).state, MemoryWindow::kUnloaded);
    EXPECT_EQ(window.cellAt(1).value, 0xFF);
    accessor.failures.clear();
    tStatus later;
    std::vector<uint8_t> out(2);
    window.read(0, 2, out.data(), later);
    EXPECT_EQ(out, (std::vector<uint8_t>{100, 101}));
    EXPECT_EQ(later.code, 0);
}

TEST_F(MemoryWindowTest, AFailedLoadLeavesTheCellsAsTheyWere) {
    const uint8_t data = 5;
    window.write(&data, 0, 1, status);
    accessor.failures["read"] = -52024;

    // The failed load leaves cell 0 modified with its 5 and cell 1 unloaded, and endRead still
    // runs after the failed read.
    window.refresh(0, 2, status);

    EXPECT_EQ(status.code, -52024);
    EXPECT_EQ(window.cellAt(0).state, MemoryWindow::kModified);
    EXPECT_EQ(window.cellAt(0).value, 5);
    EXPECT_EQ(window.cellAt(1).state, MemoryWindow::kUnloaded);
    EXPECT_EQ(accessor.calls, (Calls{"beginRead", "read 0 2", "endRead"}));
}

TEST_F(MemoryWindowTest, EndHooksRunAfterFailuresAndNeverHideTheFirstError) {
    accessor.failures["write"] = -52024;
    accessor.failures["endWrite"] = -52008;
    const uint8_t data = 1;

    // endWrite runs after the failed write, and its own error does not replace the first one.
    window.writeAndCommit(&data, 0, 1, true, status);

    EXPECT_EQ(accessor.calls, (Calls{"beginWrite", "write 0 1", "endWrite"}));
    EXPECT_EQ(status.code, -52024);

    accessor.failures.erase("write");
    tStatus endOnly;
    window.writeAndCommit(&data, 0, 1, true, endOnly);
    // With only endWrite failing, its code is the one reported.
    EXPECT_EQ(endOnly.code, -52008);
}

TEST_F(MemoryWindowTest, AFailedBeginSkipsTheWorkAndItsEnd) {
    accessor.failures["beginRead"] = -52031;

    read(0, 4);

    // A failed begin stops there: no read and no endRead follow.
    EXPECT_EQ(accessor.calls, Calls{"beginRead"});
    EXPECT_EQ(status.code, -52031);
}

struct CheckCase {
    const char* name;
    std::function<void(MemoryWindow&, tStatus&)> call;
    int64_t code;
};

class MemoryWindowCheckTest : public testing::TestWithParam<CheckCase> {};

TEST_P(MemoryWindowCheckTest, RefusedCallsTouchNeitherCacheNorAccessor) {
    RecordingAccessor accessor(counting(16));
    tStatus status;
    MemoryWindow window(&accessor, status);

    GetParam().call(window, status);

    EXPECT_EQ(status.code, GetParam().code);
    EXPECT_TRUE(accessor.calls.empty());
    // Cell 15, the last one, stays unloaded, so no partial load happened.
    EXPECT_EQ(window.cellAt(15).state, MemoryWindow::kUnloaded);
}

constexpr int64_t kNull = kzregitools::kNullPointer;
constexpr int64_t kRange = kzregitools::kOutOfRange;
// With offset 1, this size makes offset + size wrap past zero, so the range check has to catch the
// overflow as well as an end beyond 16.
constexpr uint64_t kWrapping = ~uint64_t{0};
// Large enough for every case that passes it; the refused calls never touch it.
uint8_t buffer[32];

// ReadNullBeforeRange has both a null buffer and an offset past 16 and expects the null code, so
// the null check comes first. WriteBeyond is refused although its size is 0, because offset 17
// starts past the 16-byte end.
INSTANTIATE_TEST_SUITE_P(
    Calls, MemoryWindowCheckTest,
    testing::Values(
        CheckCase{"ReadNullBeforeRange",
                  [](MemoryWindow& w, tStatus& s) { w.read(20, 1, nullptr, s); }, kNull},
        CheckCase{"WriteNull", [](MemoryWindow& w, tStatus& s) { w.write(nullptr, 0, 1, s); },
                  kNull},
        CheckCase{"RefreshAndReadNull",
                  [](MemoryWindow& w, tStatus& s) { w.refreshAndRead(0, 1, nullptr, s); }, kNull},
        CheckCase{"WriteAndCommitNull",
                  [](MemoryWindow& w, tStatus& s) { w.writeAndCommit(nullptr, 0, 1, true, s); },
                  kNull},
        CheckCase{"ReadOneBeyond", [](MemoryWindow& w, tStatus& s) { w.read(15, 2, buffer, s); },
                  kRange},
        CheckCase{"ReadWrapping",
                  [](MemoryWindow& w, tStatus& s) { w.read(1, kWrapping, buffer, s); }, kRange},
        CheckCase{"WriteBeyond", [](MemoryWindow& w, tStatus& s) { w.write(buffer, 17, 0, s); },
                  kRange},
        CheckCase{"CommitWrapping",
                  [](MemoryWindow& w, tStatus& s) { w.commit(1, kWrapping, true, s); }, kRange},
        CheckCase{"RefreshBeyond", [](MemoryWindow& w, tStatus& s) { w.refresh(0, 17, s); },
                  kRange},
        CheckCase{"EarlierError",
                  [](MemoryWindow& w, tStatus& s) {
                      // The status already holds -3, so both later calls leave it unchanged and
                      // make no accessor call.
                      s.set(-3, "test", "test", 1);
                      w.read(0, 1, buffer, s);
                      w.commit(0, 16, true, s);
                  },
                  -3}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

}  // namespace
