// The session information table in a growable segment below the relocated shared state
// directory: record layout, growth, erasing, and tables that fail their checks.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kzslid/DriverDirectories.h"
#include "kzslid/shared/SharedMemory.h"
#include "kzslid/shared/SessionInformationRecord.h"
#include "kzslid/shared/SessionInformationTable.h"
#include "support/OwnedStatus.h"

namespace {

using kztest::OwnedStatus;
using Table = kzslid::SessionInformationTable;

// Code the table reports for damage; every failing check below expects it.
constexpr int32_t kCorrupt = static_cast<int32_t>(0xBFFA0013u);

// Builds a record with the given first string and handle, owned and written by {42, 7}.
std::vector<uint8_t> recordNamed(const std::string& name, uint32_t handle) {
    kzslid::SessionRecordFields fields;
    fields.resourceName = name.c_str();
    fields.sessionHandle = handle;
    fields.owner = {42, 7};
    fields.writer = {42, 7};
    return kzslid::buildSessionRecord(fields);
}

uint32_t handleOf(const uint8_t* record) {
    return static_cast<uint32_t>(kzslid::readUInt64(record + kzslid::record::kSessionHandle));
}

// Writes a 32-bit value in host byte order at any alignment.
void putUInt32(uint8_t* at, uint32_t value) { std::memcpy(at, &value, sizeof value); }

// A table in a segment of its own name, locked for the test's length.
class SessionTableTest : public ::testing::Test {
protected:
    // Segment named after the test and locked for the whole test, so each test starts with its own
    // table.
    void SetUp() override {
        const std::string name = std::string("Table") +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        table_ = std::make_unique<Table>(
            std::make_unique<kzslid::GrowableSharedMemory>(name.c_str(), status_), status_);
        table_->lock(status_);
        ASSERT_FALSE(status_.isError()) << status_.text();
    }
    // A test may leave the table unlocked, so unlock only while it is still held.
    void TearDown() override {
        if (table_->isLocked()) {
            table_->unlock();
        }
    }

    // The first 4 bytes of the segment hold the used-byte count, and records start right after
    // them.
    uint8_t* data() { return static_cast<uint8_t*>(table_->segment().data()); }

    std::vector<uint32_t> handles() {
        std::vector<uint32_t> found;
        const Table::Range range = table_->records(status_);
        for (uint8_t* r = range.first; r != range.end; r += kzslid::readUInt32(r)) {
            found.push_back(handleOf(r));
        }
        return found;
    }

    OwnedStatus status_;
    std::unique_ptr<Table> table_;
};

TEST_F(SessionTableTest, RecordsLieBackToBackWithoutPadding) {
    const Table::Range empty = table_->records(status_);
    EXPECT_EQ(empty.first, empty.end);
    const std::vector<uint8_t> record = recordNamed("PXI1Slot10", 1);
    // 136 fixed bytes, the 10 characters of PXI1Slot10 and its NUL, and the NUL of an empty second
    // string: 136 + 11 + 1 = 148.
    ASSERT_EQ(record.size(), 148u);
    // The first string starts at 0x88, right after the 136-byte fixed part.
    EXPECT_STREQ(reinterpret_cast<const char*>(record.data()) + 0x88, "PXI1Slot10");
    // A fresh record's linked-session field defaults to 0xFFFFFFFF.
    EXPECT_EQ(kzslid::readUInt64(record.data() + kzslid::record::kLinkedSession), 0xFFFFFFFFu);
    table_->append(record.data(), status_);
    table_->append(recordNamed("second", 2).data(), status_);
    ASSERT_FALSE(status_.isError()) << status_.text();
    const Table::Range range = table_->records(status_);
    EXPECT_EQ(range.first, data() + 4);
    EXPECT_EQ(handleOf(range.first + 148), 2u);
    // The count covers record bytes only, not itself: 148 + (136 + 7 + 1) = 292, where "second" is
    // 6 characters plus its NUL.
    EXPECT_EQ(kzslid::readUInt32(data()), 148u + 136 + 7 + 1);
}

TEST_F(SessionTableTest, AppendGrowsTheSegmentAndKeepsTheRecordsInOrder) {
    // 27 records of 148 bytes: 3996 used bytes, 4000 with the count.
    for (uint32_t handle = 1; handle <= 27; ++handle) {
        table_->append(recordNamed("PXI1Slot10", handle).data(), status_);
    }
    // 27 × 148 + 4 = 4000 fits the first 4096-byte step; the 28th record needs 4148 bytes and
    // grows the segment to 8192.
    ASSERT_EQ(table_->segment().size(), 4096u);
    table_->append(recordNamed("PXI1Slot10", 28).data(), status_);
    ASSERT_FALSE(status_.isError()) << status_.text();
    EXPECT_EQ(table_->segment().size(), 8192u);
    const std::vector<uint32_t> found = handles();
    ASSERT_EQ(found.size(), 28u);
    for (uint32_t i = 0; i < 28; ++i) {
        EXPECT_EQ(found[i], i + 1);
    }
}

TEST_F(SessionTableTest, EraseClosesTheGapAndReturnsWhatFollowed) {
    for (uint32_t handle = 1; handle <= 3; ++handle) {
        table_->append(recordNamed("dev" + std::to_string(handle), handle).data(), status_);
    }
    // Erasing the first record slides the rest down; the returned pointer is where the next record
    // now sits, at data() + 4.
    uint8_t* next = table_->erase(table_->records(status_).first, status_);
    EXPECT_EQ(next, data() + 4);
    EXPECT_EQ(handles(), (std::vector<uint32_t>{2, 3}));
    // Steps past record 2 to record 3, the last one.
    uint8_t* last = next + kzslid::readUInt32(next);
    uint8_t* afterLast = table_->erase(last, status_);
    // Erasing the last record returns the new end of the records.
    EXPECT_EQ(afterLast, table_->records(status_).end);
    EXPECT_EQ(handles(), (std::vector<uint32_t>{2}));
    ASSERT_FALSE(status_.isError()) << status_.text();
    // Not a record's start: refused, nothing moved.
    uint8_t* refused = table_->erase(data() + 5, status_);
    EXPECT_EQ(status_.code, kCorrupt);
    status_.release();
    status_.code = 0;
    EXPECT_EQ(refused, table_->records(status_).end);
    EXPECT_EQ(handles(), (std::vector<uint32_t>{2}));
}

// Damage that would hang a walk, read past the segment or break a string fails every operation.
TEST_F(SessionTableTest, DamagedTablesFailAsCorruptWithoutWalking) {
    struct Damage {
        const char* what;
        void (*apply)(uint8_t* data);
    };
    // Each damage hits a table holding one 148-byte record: its length at byte 4, its first
    // string's length at 4 + 0x80, that string's NUL at 4 + 0x88 + 10, and the second string's NUL
    // at 4 + 147. For example, 135 is one byte short of the fixed part, 149 is one byte past the
    // used bytes, and 4093 used bytes plus the 4-byte count reach past 4096.
    const Damage damages[] = {
        {"record length 0", [](uint8_t* d) { putUInt32(d + 4, 0); }},
        {"record length below the header", [](uint8_t* d) { putUInt32(d + 4, 135); }},
        {"record past the end", [](uint8_t* d) { putUInt32(d + 4, 149); }},
        {"record past the mapping", [](uint8_t* d) { putUInt32(d + 4, 0x7FFFFFFF); }},
        {"used past the mapping", [](uint8_t* d) { putUInt32(d, 4093); }},
        {"used ends inside a record", [](uint8_t* d) { putUInt32(d, 100); }},
        {"first string without its NUL", [](uint8_t* d) { d[4 + 0x88 + 10] = 'x'; }},
        {"first string longer than the record",
         [](uint8_t* d) { putUInt32(d + 4 + 0x80, 12); }},
        {"second string without its NUL", [](uint8_t* d) { d[4 + 147] = 'x'; }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        OwnedStatus setup;
        // Resets the used count so each round starts from an empty table holding one fresh record.
        putUInt32(data(), 0);
        table_->append(recordNamed("PXI1Slot10", 1).data(), setup);
        ASSERT_FALSE(setup.isError()) << setup.text();
        damage.apply(data());
        // Snapshot of the whole first page; no failing operation may change a byte of it.
        const std::vector<uint8_t> before(data(), data() + 4096);

        OwnedStatus walking;
        // The walk fails before yielding anything and gives an empty range.
        const Table::Range range = table_->records(walking);
        EXPECT_EQ(walking.code, kCorrupt);
        EXPECT_EQ(range.first, range.end);
        EXPECT_NE(std::string(walking.text()).find("Corrupt session information table"),
                  std::string::npos);
        OwnedStatus appending;
        table_->append(recordNamed("other", 2).data(), appending);
        EXPECT_EQ(appending.code, kCorrupt);
        OwnedStatus erasing;
        // Even an erase at a true record start is refused.
        table_->erase(data() + 4, erasing);
        EXPECT_EQ(erasing.code, kCorrupt);
        EXPECT_EQ(std::vector<uint8_t>(data(), data() + 4096), before);
    }
}

TEST(SessionTableSegment, SizeWordOutsideTheGrowthStepsIsCorrupt) {
    // Size words that are not growth steps: zero, just under a step, between two steps, and one
    // with the top bit set.
    for (const uint32_t word : {0u, 4095u, 5000u, 0x80000001u}) {
        SCOPED_TRACE(word);
        OwnedStatus status;
        kzslid::GrowableSharedMemory segment("BadSize", status);
        ASSERT_FALSE(status.isError()) << status.text();
        {
            // The size segment as another process would have left it.
            kzslid::SegmentMapping size;
            // Writes the size file under the segment's lock, as another process would.
            kzslid::ScopedLock locked(segment, status);
            // Opens the 4-byte size segment by its file name: the segment name followed by
            // GrowableSharedMemorySize.
            kzslid::openSharedMemoryFile(4, "BadSizeGrowableSharedMemorySize", size, status);
            ASSERT_FALSE(status.isError()) << status.text();
            EXPECT_TRUE(kzslid::writeSegment(size, &word, sizeof word, 0));
            kzslid::closeMapping(size);
        }
        OwnedStatus locking;
        segment.lock(locking);
        // The next lock reads the bad size, fails as corrupt and leaves the segment unlocked; a
        // new opener is refused too.
        EXPECT_EQ(locking.code, kCorrupt);
        EXPECT_FALSE(segment.isLocked());
        OwnedStatus opening;
        kzslid::GrowableSharedMemory second("BadSize", opening);
        EXPECT_EQ(opening.code, kCorrupt);
    }
}

// What another member of the state group may do to the files of a table that this process
// holds open. The next lock fails as corrupt instead of reading what is no longer the table, and
// so does a second opener where it cannot tell the damage.
TEST(SessionTableSegment, FilesRemovedCutOrReplacedUnderTheirHolderMakeACorruptTable) {
    namespace fs = std::filesystem;
    OwnedStatus rootStatus;
    kzhtl::err::String root;
    // Root of the shared state directory; the segment files sit under kz-switch/shm there.
    kzsysq::sharedstatedir(root, rootStatus);
    const fs::path shm = fs::path(root.c_str()) / "kz-switch" / "shm";
    const auto contents = [&](const std::string& name) {
        // The contents file name carries the segment size, 4096 for a new segment.
        return shm / (name + "GrowableSharedMemoryContents4096");
    };
    const auto size = [&](const std::string& name) {
        return shm / (name + "GrowableSharedMemorySize");
    };
    // Overwrites the first 32-bit word of an existing file in place.
    const auto writeWord = [](const fs::path& path, uint32_t word) {
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0) << path;
        EXPECT_EQ(::pwrite(fd, &word, sizeof word, 0), static_cast<ssize_t>(sizeof word));
        ::close(fd);
    };
    const struct Damage {
        const char* what;
        void (*apply)(const fs::path& contents, const fs::path& size);
        // Whether a new opener can see the damage; a replaced contents file of full length looks
        // sound to it.
        bool secondOpenerRefused;
    } damages[] = {
        {"contents cut short",
         [](const fs::path& c, const fs::path&) { fs::resize_file(c, 100); }, true},
        {"size file cut short",
         [](const fs::path&, const fs::path& z) { fs::resize_file(z, 0); }, true},
        {"contents removed", [](const fs::path& c, const fs::path&) { fs::remove(c); }, true},
        {"size file removed", [](const fs::path&, const fs::path& z) { fs::remove(z); }, true},
        {"contents replaced by a file of full length",
         [](const fs::path& c, const fs::path&) {
             fs::remove(c);
             { std::ofstream(c) << ""; }
             fs::resize_file(c, 4096);
         },
         false},
    };
    int round = 0;
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        // A new name for each round, so damage from one round does not reach the next.
        const std::string name = "Damaged" + std::to_string(++round);
        OwnedStatus status;
        kzslid::GrowableSharedMemory segment(name.c_str(), status);
        ASSERT_FALSE(status.isError()) << status.text();
        damage.apply(contents(name), size(name));

        OwnedStatus locking;
        segment.lock(locking);
        EXPECT_EQ(locking.code, kCorrupt);
        EXPECT_FALSE(segment.isLocked());
        if (damage.secondOpenerRefused) {
            OwnedStatus opening;
            kzslid::GrowableSharedMemory second(name.c_str(), opening);
            EXPECT_EQ(opening.code, kCorrupt) << "the table would start afresh under its users";
        }
        // Nothing made in place of what was removed.
        EXPECT_EQ(fs::exists(contents(name)), std::string(damage.what) != "contents removed");
    }

    // A growth step that names no contents file: corrupt for its users and the next opener,
    // and no empty table is made in its name.
    OwnedStatus status;
    kzslid::GrowableSharedMemory segment("NoContents", status);
    ASSERT_FALSE(status.isError()) << status.text();
    // Claims a size of 16384, a step for which no contents file was ever made.
    writeWord(size("NoContents"), 16384);
    OwnedStatus locking;
    segment.lock(locking);
    EXPECT_EQ(locking.code, kCorrupt);
    OwnedStatus opening;
    kzslid::GrowableSharedMemory second("NoContents", opening);
    EXPECT_EQ(opening.code, kCorrupt);
    // Neither the failed lock nor the refused opener created the missing contents file.
    EXPECT_FALSE(fs::exists(shm / "NoContentsGrowableSharedMemoryContents16384"));
}

}  // namespace
