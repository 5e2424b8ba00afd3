// The resistance-baseline map over a simulated flash window.
#include "kzhx6_storageMaps/ManufacturingResistanceBaselineStorageMap.h"

#include <gtest/gtest.h>

#include <boost/crc.hpp>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "deviceWindow/RecordingAccessor.h"
#include "deviceWindow/SimulatedDeviceWindow.h"
#include "deviceWindow/memoryWindow/MemoryWindow.h"
#include "kzRegiTools/StatusCodes.h"

namespace {

using kzhx6_storagemaps::ManufacturingResistanceBaselineStorageMap;
using kzregitools::Version;
using nKZVOLDS100::tStatus;
using Bytes = std::vector<uint8_t>;
using Map = ManufacturingResistanceBaselineStorageMap;

// The record spans 16384 bytes from 0x1C000 (114688), so it ends exactly at 0x20000 (131072), the
// end of the simulated window. No byte of the record falls outside the flash.
constexpr uint64_t kFlashSize = 0x20000;
constexpr uint64_t kBase = 0x1C000;

class BaselineMapTest : public testing::Test {
protected:
    // Reads raw record bytes straight from the window and bypasses the map, so tests can check the
    // layout byte by byte. It uses its own status, so a failed read fails the test without
    // touching the fixture's status.
    Bytes record(uint64_t offset, uint64_t size) {
        Bytes out(size);
        tStatus read;
        window.read(kBase + offset, size, out.data(), read);
        EXPECT_EQ(read.code, 0);
        return out;
    }
    // Assembles a little-endian word: the stored bytes 01 00 00 01 give 0x01000001.
    uint32_t storedWord(uint64_t offset) {
        const Bytes bytes = record(offset, 4);
        return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
               uint32_t{bytes[3]} << 24;
    }

    // Members initialize in declaration order. So status exists before the window that reports
    // into it, and the window exists before the map that holds its address.
    tStatus status;
    devicewindow::SimulatedDeviceWindow window{kFlashSize, status};
    Map map{kBase, &window};
};

// An unwritten window reads as erased 0xFF bytes, and each getter hands those bytes back as they
// are: all-ones integers, a version packing to 0xFFFFFFFF, and a float whose all-ones pattern is
// NaN. Reading erased data leaves status at 0, yet the checksum does not match.
TEST_F(BaselineMapTest, AFreshRecordReadsErased) {
    EXPECT_EQ(map.getChecksum(status), 0xFFFFFFFFu);
    EXPECT_FALSE(map.isChecksumValid(status));
    EXPECT_EQ(map.getRelayCounts(0, status), 0xFFFFFFFFu);
    EXPECT_EQ(map.getContact3ResistancesInMilliohms(1023, status), 0xFFFF);
    EXPECT_TRUE(std::isnan(map.getTemperature(status)));
    EXPECT_EQ(map.getStorageMapVersion(status).packed(), 0xFFFFFFFFu);
    EXPECT_EQ(status.code, 0);
}

// Relay counts start at offset 32 with a 12-byte stride, so element 1023 sits at 32 + 12 × 1023 =
// 12308 through 12311. The 12 bytes read from 12304 are element 1022's last two contacts, then the
// count, then element 1023's first two contacts. Only the middle four may change.
TEST_F(BaselineMapTest, TheLastRelaysCountLiesInBytes12308To12311) {
    // The out-of-range write reports into its own status, so the fixture's status must still read
    // 0 afterward.
    tStatus beyond;

    map.setRelayCounts(7, 1023, status);
    map.setRelayCounts(8, 1024, beyond);

    EXPECT_EQ(record(12304, 12),
              (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(map.getRelayCounts(1023, status), 7u);
    EXPECT_EQ(beyond.code, kzregitools::kOutOfRange);
    EXPECT_EQ(status.code, 0);
}

// The checksum word at 16380 is the record's last four bytes. It is compared against a standard
// CRC-32 of bytes 0 through 16379, computed here independently of the map.
TEST_F(BaselineMapTest, AForcedCommitStoresTheCrcOfEveryByteBeforeIt) {
    map.setTemperature(23.25f, status);

    map.commit(true, status);

    const Bytes covered = record(0, 16380);
    boost::crc_32_type crc;
    crc.process_bytes(covered.data(), covered.size());
    EXPECT_EQ(storedWord(16380), crc.checksum());
    EXPECT_EQ(map.getChecksum(status), crc.checksum());
    EXPECT_TRUE(map.isChecksumValid(status));
    // Committing must not disturb the fields it covers: the temperature set before the commit
    // still reads back.
    EXPECT_EQ(map.getTemperature(status), 23.25f);
    EXPECT_EQ(status.code, 0);
}

// An erased record keeps 0xFFFFFFFF in its version fields, which claims an oldest compatible
// layout newer than any reader: a commit stamps the layout's own versions instead.
TEST_F(BaselineMapTest, ACommitStampsTheLayoutVersionsSoItsOwnReadersAcceptTheRecord) {
    tStatus fresh;
    map.checkStoredVersion(fresh);
    EXPECT_EQ(fresh.code, kzregitools::kVersionIncompatible);

    map.setRelayCounts(1, 0, status);
    map.commit(true, status);

    // Offsets 0 and 4 hold the stored version and the oldest compatible version, and after the
    // commit both are 0x01000001.
    EXPECT_EQ(storedWord(0), 0x01000001u);
    EXPECT_EQ(storedWord(4), 0x01000001u);
    map.checkStoredVersion(status);
    EXPECT_EQ(status.code, 0);
}

// The stored version is newer than the layout's, but its oldest compatible version is no newer
// than the layout's. The check therefore warns rather than rejecting. No commit is needed, because
// setters write through to the window at once.
TEST_F(BaselineMapTest, ARecordOfANewerCompatibleLayoutReadsWithAWarning) {
    map.setStorageMapVersion(Version(0x01000002, 0), status);
    map.setOldestCompatibleStorageMapVersion(Version(0x01000001, 0), status);

    map.checkStoredVersion(status);

    EXPECT_EQ(status.code, kzregitools::kVersionNewerThanObject);
}

// Temperature covers bytes 24 to 27 and relay counts begin at 32, so 28 lies in a gap and matches
// no field. The error also records the map's source file in status.file.
TEST_F(BaselineMapTest, Offset28IsNotAField) {
    EXPECT_EQ(map.getFieldDescriptor(28, status), nullptr);
    EXPECT_EQ(status.code, kzregitools::kFieldNotFound);
    EXPECT_NE(std::string(status.file)
                  .find("kzhx6_storageMaps/ManufacturingResistanceBaselineStorageMap"),
              std::string::npos);
}

// The recording accessor logs every device access. An empty log after construction shows that the
// map's version texts and size come from the layout alone.
TEST_F(BaselineMapTest, BuildingTheMapTouchesNoDevice) {
    kztest::RecordingAccessor accessor(Bytes(kFlashSize, 0xFF));
    devicewindow::MemoryWindow memory(&accessor, status);

    Map built(kBase, &memory);

    EXPECT_TRUE(accessor.calls.empty());
    EXPECT_STREQ(built.getVersionText(), "1.0.0d1");
    EXPECT_STREQ(built.getOldestCompatibleVersionText(), "1.0.0d1");
    EXPECT_EQ(built.getMapSize(), 16384u);
}

// Setting element 3 to 99 first means a successful read would give 99, not erased all-ones. A 0
// from getRelayCounts with failed can therefore only come from the error failed already carries
// (-4).
TEST_F(BaselineMapTest, GettersGiveZeroAfterAnErrorAndForAFailedRead) {
    tStatus failed;
    failed.set(-4, "test", "test", 1);
    map.setRelayCounts(99, 3, status);
    tStatus beyond;

    EXPECT_EQ(map.getRelayCounts(3, failed), 0u);
    EXPECT_EQ(map.getTime(failed).seconds, 0);
    EXPECT_EQ(map.getStorageMapVersion(failed), kzregitools::kNullVersion);
    // Index 1024 is one past the last of the 1024 elements, so this read reports kOutOfRange into
    // beyond.
    EXPECT_EQ(map.getContact0ResistancesInMilliohms(1024, beyond), 0);
    // Temperature has a single element, so index 1 is out of range too. By this point beyond
    // already holds the previous error.
    EXPECT_EQ(map.getTemperature(1, beyond), 0.0f);
    EXPECT_EQ(beyond.code, kzregitools::kOutOfRange);
}

// Only a record with a matching checksum or one never written reads as values: anything else is
// what a write that broke off left behind.
struct StoredRecordCase {
    const char* name;
    // Prepares the record, through the map or the raw window, before the check runs.
    std::function<void(Map&, tStatus&)> store;
    // The code checkStoredRecord is expected to leave in the status.
    int64_t code;
};

// Lets GoogleTest print a failing case by its name rather than by its bytes.
void PrintTo(const StoredRecordCase& stored, std::ostream* out) {
    *out << stored.name;
}

class StoredRecordTest : public testing::TestWithParam<StoredRecordCase> {};

// Each case gets its own window and map so no case sees another's flash. The ASSERT makes sure the
// setup itself succeeded, so the final code comes only from checkStoredRecord.
TEST_P(StoredRecordTest, ReadsOnlyWhenItsChecksumMatchesOrItIsWhollyErased) {
    tStatus status;
    devicewindow::SimulatedDeviceWindow window(kFlashSize, status);
    Map map(kBase, &window);
    GetParam().store(map, status);
    ASSERT_EQ(status.code, 0);

    map.checkStoredRecord(status);

    EXPECT_EQ(status.code, GetParam().code);
}

// Passing cases: a record that was never written, and one committed with a matching CRC. The other
// three each leave a record that is neither wholly erased nor matched by its checksum: a stale
// CRC, one changed element, or a changed checksum word.
INSTANTIATE_TEST_SUITE_P(
    Records, StoredRecordTest,
    testing::Values(StoredRecordCase{"Erased", [](Map&, tStatus&) {}, 0},
                    StoredRecordCase{"Committed",
                                     [](Map& m, tStatus& s) {
                                         m.setRelayCounts(3, 5, s);
                                         m.commit(true, s);
                                     },
                                     0},
                    StoredRecordCase{"ChangedAfterItsCommit",
                                     [](Map& m, tStatus& s) {
                                         m.setRelayCounts(3, 5, s);
                                         m.commit(true, s);
                                         // The setter writes through to the window without
                                         // recomputing the checksum, so the CRC stored by the
                                         // commit no longer matches.
                                         m.setRelayCounts(4, 5, s);
                                     },
                                     kzregitools::kNoChecksum},
                    StoredRecordCase{
                        "ErasedButItsLastRelay",
                        [](Map& m, tStatus& s) { m.setContact3ResistancesInMilliohms(0, 1023, s); },
                        kzregitools::kNoChecksum},
                    StoredRecordCase{"ErasedButItsChecksum",
                                     [](Map& m, tStatus& s) {
                                         // Writes zeros over the checksum word directly through
                                         // the window at the record's checksum offset. This goes
                                         // around the map's field setters, which refuse checksum
                                         // fields (kChecksumFieldReadOnly).
                                         const uint8_t zeros[4] = {0, 0, 0, 0};
                                         m.getWindow()->write(zeros, kBase + Map::kChecksum, 4, s);
                                     },
                                     kzregitools::kNoChecksum}),
    [](const testing::TestParamInfo<StoredRecordCase>& info) {
        // GetParam names become test names, so each case name must be unique and use only letters,
        // digits and underscores.
        return std::string(info.param.name);
    });

// Each named pair reaches its own field: the value read back is the one written and its bytes
// lie where the layout puts them.
struct AccessorCase {
    const char* name;
    uint64_t offset;  // in the record
    Bytes bytes;      // as stored
    // Writes the value through the typed setter under test.
    std::function<void(Map&, tStatus&)> set;
    // Reads the value back through the matching typed getter and reports whether it equals what
    // was set.
    std::function<bool(Map&, tStatus&)> readsBack;
};

void PrintTo(const AccessorCase& accessor, std::ostream* out) {
    *out << accessor.name;
}

class BaselineAccessorTest : public testing::TestWithParam<AccessorCase> {};

// Checks each setter twice: the raw bytes at the field's offset must equal the expected
// little-endian image, and the typed getter must return the written value.
TEST_P(BaselineAccessorTest, WritesItsFieldAndReadsItBack) {
    tStatus status;
    devicewindow::SimulatedDeviceWindow window(kFlashSize, status);
    Map map(kBase, &window);

    GetParam().set(map, status);

    Bytes stored(GetParam().bytes.size());
    window.read(kBase + GetParam().offset, stored.size(), stored.data(), status);
    EXPECT_EQ(stored, GetParam().bytes);
    EXPECT_TRUE(GetParam().readsBack(map, status));
    EXPECT_EQ(status.code, 0);
}

// The seconds and fraction are chosen so that, stored little-endian with seconds first, the 16
// bytes at offset 8 read 1 through 16 in order.
const kztypes::AbsoluteTime kTime{0x0807060504030201, 0x100F0E0D0C0B0A09};

INSTANTIATE_TEST_SUITE_P(
    Named, BaselineAccessorTest,
    testing::Values(
        AccessorCase{"StorageMapVersion",
                     0,
                     {4, 3, 2, 1},
                     [](Map& m, tStatus& s) { m.setStorageMapVersion(Version(0x01020304, 0), s); },
                     [](Map& m, tStatus& s) {
                         // Uses the indexed getter form, while the setter used the unindexed one,
                         // so both overloads reach offset 0.
                         return m.getStorageMapVersion(0, s) == Version(0x01020304, 0);
                     }},
        AccessorCase{"OldestCompatibleStorageMapVersion",
                     4,
                     {1, 0, 0, 1},
                     [](Map& m, tStatus& s) {
                         m.setOldestCompatibleStorageMapVersion(Version(0x01000001, 0), 0, s);
                     },
                     [](Map& m, tStatus& s) {
                         return m.getOldestCompatibleStorageMapVersion(s) == Version(0x01000001, 0);
                     }},
        AccessorCase{"Time",
                     8,
                     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
                     [](Map& m, tStatus& s) { m.setTime(kTime, s); },
                     [](Map& m, tStatus& s) {
                         // Mixes the indexed and unindexed getTime forms, so each overload must
                         // read the same 16-byte field.
                         return m.getTime(0, s).fraction == kTime.fraction &&
                                m.getTime(s).seconds == kTime.seconds;
                     }},
        AccessorCase{"Temperature",
                     24,
                     {0, 0, 0xC0, 0x3F},
                     [](Map& m, tStatus& s) { m.setTemperature(1.5f, 0, s); },
                     [](Map& m, tStatus& s) { return m.getTemperature(0, s) == 1.5f; }},
        AccessorCase{"RelayCounts",
                     32 + 12 * 5,
                     {0x78, 0x56, 0x34, 0x12},
                     [](Map& m, tStatus& s) { m.setRelayCounts(0x12345678, 5, s); },
                     [](Map& m, tStatus& s) { return m.getRelayCounts(5, s) == 0x12345678; }},
        AccessorCase{
            "Contact0",
            36 + 12 * 6,
            {0x34, 0x12},
            [](Map& m, tStatus& s) { m.setContact0ResistancesInMilliohms(0x1234, 6, s); },
            [](Map& m, tStatus& s) { return m.getContact0ResistancesInMilliohms(6, s) == 0x1234; }},
        AccessorCase{
            "Contact1",
            38 + 12 * 7,
            {0x35, 0x12},
            [](Map& m, tStatus& s) { m.setContact1ResistancesInMilliohms(0x1235, 7, s); },
            [](Map& m, tStatus& s) { return m.getContact1ResistancesInMilliohms(7, s) == 0x1235; }},
        AccessorCase{
            "Contact2",
            40 + 12 * 8,
            {0x36, 0x12},
            [](Map& m, tStatus& s) { m.setContact2ResistancesInMilliohms(0x1236, 8, s); },
            [](Map& m, tStatus& s) { return m.getContact2ResistancesInMilliohms(8, s) == 0x1236; }},
        AccessorCase{
            "Contact3",
            42 + 12 * 1023,
            {0x37, 0x12},
            [](Map& m, tStatus& s) { m.setContact3ResistancesInMilliohms(0x1237, 1023, s); },
            [](Map& m, tStatus& s) {
                // Element 1023's fourth contact sits at 42 + 12 × 1023 = 12318, the last two bytes
                // of the interleaved element data.
                return m.getContact3ResistancesInMilliohms(1023, s) == 0x1237;
            }}),
    [](const testing::TestParamInfo<AccessorCase>& info) { return std::string(info.param.name); });

}  // namespace
