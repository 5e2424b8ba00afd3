/*
 * Tests the update scope over a map at offset 0 of a 256-byte simulated window. Creating the scope
 * drops what the map had staged, a commit through it writes and records success, and leaving it
 * without a successful commit drops what was staged inside it.
 */
#include "storageMap/StorageMapUpdate.h"

#include <gtest/gtest.h>

#include "TestStorageMap.h"
#include "deviceWindow/SimulatedDeviceWindow.h"

namespace {

using kztest::TestStorageMap;
using nKZVOLDS100::tStatus;
namespace tm = kztest::testmap;

class StorageMapUpdateTest : public testing::Test {
protected:
    // Reads one element of the bytes field and ignores the read's status.
    uint8_t byteAt(uint64_t index) {
        uint8_t value = 0;
        tStatus read;
        map.get(tm::kBytes, index, 1, &value, read);
        return value;
    }

    tStatus status;
    devicewindow::SimulatedDeviceWindow window{256, status};
    TestStorageMap map{0, 0, &window};
};

TEST_F(StorageMapUpdateTest, AnUpdateStartsFromTheDeviceAndKeepsWhatItCommits) {
    const uint8_t leftOver = 1;
    const uint8_t updated = 2;
    map.set(tm::kBytes, 0, 1, &leftOver, status);  // staged before the update, never committed

    {
        storagemap::StorageMapUpdate update(map, status);
        map.set(tm::kBytes, 1, 1, &updated, status);
        update.commit(true, status);
        EXPECT_TRUE(update.committed());
    }

    // Byte 0 was staged before the update began; the update dropped it, so even the forced commit
    // wrote only byte 1.
    EXPECT_EQ(byteAt(0), 0xFF);
    EXPECT_EQ(byteAt(1), 2);
    EXPECT_TRUE(map.isChecksumValid(status));
    EXPECT_EQ(status.code, 0);
}

TEST_F(StorageMapUpdateTest, AnUpdateLeftWithoutCommitLeavesNothingStaged) {
    const uint8_t abandoned = 3;
    {
        storagemap::StorageMapUpdate update(map, status);
        map.set(tm::kBytes, 2, 1, &abandoned, status);
    }

    map.commit(true, status);

    EXPECT_EQ(byteAt(2), 0xFF);
    EXPECT_EQ(status.code, 0);
}

TEST_F(StorageMapUpdateTest, AFailedStepStopsTheCommitAndDropsTheStepsBeforeIt) {
    const uint8_t before = 4;
    uint8_t outOfRange = 5;
    {
        storagemap::StorageMapUpdate update(map, status);
        map.set(tm::kBytes, 0, 1, &before, status);
        // Index 3 is past the three bytes, so this step fails the shared status, and the commit
        // through the update writes nothing.
        map.set(tm::kBytes, 3, 1, &outOfRange, status);
        update.commit(true, status);
        EXPECT_FALSE(update.committed());
    }
    tStatus later;

    // A later commit with a fresh status succeeds and still does not write the dropped value 4 to
    // byte 0.
    map.commit(true, later);

    EXPECT_EQ(status.code, kzregitools::kOutOfRange);
    EXPECT_EQ(byteAt(0), 0xFF);
    EXPECT_EQ(later.code, 0);
}

}  // namespace
