/*
 * Tests the storage-map engine over a 512-byte simulated window that starts erased to 0xFF, with
 * the test map's 160-byte layout placed at offset 64. Setters stage values in the map, commit
 * writes them with a recomputed CRC-32, and refresh reloads from the window. The tests check byte
 * by byte, through the window, the order each field kind is stored in, which calls are refused and
 * in what order, and what an earlier error leaves alone.
 */
#include "storageMap/StorageMapCommon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "TestStorageMap.h"
#include "deviceWindow/RecordingAccessor.h"
#include "deviceWindow/SimulatedDeviceWindow.h"
#include "deviceWindow/memoryWindow/MemoryWindow.h"
#include "kzRegiTools/StatusCodes.h"

namespace {

using devicewindow::SimulatedDeviceWindow;
using kztest::TestStorageMap;
using nKZVOLDS100::tStatus;
using storagemap::Text;
using storagemap::Time;
using storagemap::Version;
using Bytes = std::vector<uint8_t>;
namespace tm = kztest::testmap;

// The map's start in the window; at() adds it, so the offsets the tests pass to at() are those of
// the map layout.
constexpr uint64_t kBase = 64;

class StorageMapCommonTest : public testing::Test {
protected:
    // Window bytes at a map offset.
    Bytes at(uint64_t offset, uint64_t size) {
        Bytes out(size);
        tStatus read;
        window.read(kBase + offset, size, out.data(), read);
        EXPECT_EQ(read.code, 0);
        return out;
    }
    Text text(const char* value) {
        tStatus made;
        return Text(value, made);
    }

    tStatus status;
    SimulatedDeviceWindow window{512, status};
    TestStorageMap map{0, kBase, &window};
};

TEST_F(StorageMapCommonTest, AnErasedMapReadsAllOnesAndEmptyTexts) {
    uint32_t words[3] = {};
    uint16_t shorts[4] = {};
    float temperature = 0;
    Version version;
    Text names[3];
    bool flag = false;

    map.get(tm::kWords, 0, 3, words, status);
    map.get(tm::kShorts, 0, 4, shorts, status);
    map.get(tm::kTemperature, 0, 1, &temperature, status);
    map.get(tm::kVersion, 0, 1, &version, status);
    map.get(tm::kName, 0, 3, names, status);
    map.get(tm::kFlag, 0, 1, &flag, status);

    // Erased bytes read as all ones, a float of all ones is a NaN, an all-0xFF text element reads
    // as empty, and a flag byte of 0xFF reads true.
    EXPECT_EQ(words[2], 0xFFFFFFFFu);
    EXPECT_EQ(shorts[3], 0xFFFF);
    EXPECT_TRUE(std::isnan(temperature));
    EXPECT_EQ(version.packed(), 0xFFFFFFFFu);
    EXPECT_STREQ(names[1].c_str(), "");
    EXPECT_TRUE(flag);
    // The erased checksum does not match the erased bytes, yet reporting so sets no error.
    EXPECT_FALSE(map.isChecksumValid(status));
    EXPECT_EQ(status.code, 0);
}

TEST_F(StorageMapCommonTest, ValuesLandAtTheirElementsAndReadBack) {
    const uint32_t words[2] = {0x11223344, 0x55667788};
    const uint8_t bytes[3] = {1, 2, 3};
    const float temperature = 21.5f;

    map.set(tm::kWords, 1, 2, words, status);
    map.set(tm::kBytes, 0, 3, bytes, status);
    map.set(tm::kTemperature, 0, 1, &temperature, status);

    // Words have stride 8 and bytes sit in the gaps, so 24 bytes from offset 44 interleave them:
    // word 0 still erased, byte 0 at 48, word 1 at 52 in little-endian order, byte 1 at 56, word 2
    // at 60, byte 2 at 64.
    EXPECT_EQ(at(tm::kWords, 24),
              (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 1,    0xFF, 0xFF, 0xFF, 0x44, 0x33, 0x22, 0x11,
                     2,    0xFF, 0xFF, 0xFF, 0x88, 0x77, 0x66, 0x55, 3,    0xFF, 0xFF, 0xFF}));
    uint32_t readWords[3] = {};
    float readTemperature = 0;
    map.get(tm::kWords, 0, 3, readWords, status);
    map.get(tm::kTemperature, 0, 1, &readTemperature, status);
    EXPECT_EQ(readWords[1], 0x11223344u);
    EXPECT_EQ(readWords[2], 0x55667788u);
    EXPECT_EQ(readTemperature, 21.5f);
    EXPECT_EQ(status.code, 0);
}

TEST_F(StorageMapCommonTest, RawAccessMovesWholeElements) {
    const uint8_t raw[4] = {0xA, 0xB, 0xC, 0xD};  // two 16-bit elements

    // Raw data is counted in elements of the field's size, 2 here; index 2 starts at 36 + 4 = 40,
    // and the bytes keep the order given.
    map.setRaw(tm::kShorts, 2, 2, raw, 2, status);
    uint8_t back[8] = {};
    map.getRaw(tm::kShorts, 0, 4, back, 2, status);

    EXPECT_EQ(Bytes(back, back + 8), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xA, 0xB, 0xC, 0xD}));
    EXPECT_EQ(map.getElementCount(tm::kShorts, status), 4u);
    EXPECT_EQ(map.getElementSize(tm::kShorts, status), 2u);
    EXPECT_EQ(status.code, 0);
}

TEST_F(StorageMapCommonTest, AVersionIsStoredAsItsPackedWordAlone) {
    Version version;
    Version::parse(version, "1.0.0f20000", status);

    map.set(tm::kVersion, 0, 1, &version, status);
    Version back;
    map.get(tm::kVersion, 0, 1, &back, status);

    // Only the packed word is stored, little-endian, so the value read back has 0 for the rest
    // that parsing had filled.
    EXPECT_EQ(at(tm::kVersion, 4), (Bytes{0x00, 0xC0, 0x00, 0x01}));
    EXPECT_EQ(back, Version(0x0100C000, 0));  // 1.0.0f0
    EXPECT_EQ(status.code, 0);
}

TEST_F(StorageMapCommonTest, TextsFillTheirElementWithZerosAndMustLeaveRoomForOne) {
    const Text fits[1] = {text("fifteen chars..")};
    const Text tooLong[1] = {text("sixteen chars...")};
    tStatus refused;

    map.set(tm::kName, 1, 1, fits, status);
    map.set(tm::kName, 2, 1, tooLong, refused);

    Bytes stored(fits[0].c_str(), fits[0].c_str() + 15);
    stored.push_back(0);
    // Element 1 of the text field starts at 68 + 20; fifteen characters and a closing zero fill
    // its 16 bytes exactly.
    EXPECT_EQ(at(tm::kName + 20, 16), stored);
    // Sixteen characters leave no room for the zero, so that set is refused with kOutOfRange and
    // element 2 stays erased.
    EXPECT_EQ(at(tm::kName + 40, 16), Bytes(16, 0xFF));
    EXPECT_EQ(refused.code, kzregitools::kOutOfRange);
    const Text shorter[1] = {text("ab")};
    map.set(tm::kName, 1, 1, shorter, status);
    // A shorter text zeroes the rest of its element instead of leaving the old characters behind.
    EXPECT_EQ(at(tm::kName + 20, 16), (Bytes{'a', 'b', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    Text back[1];
    map.get(tm::kName, 1, 1, back, status);
    EXPECT_STREQ(back[0].c_str(), "ab");
    EXPECT_EQ(status.code, 0);
}

TEST_F(StorageMapCommonTest, TheChecksumCoversEveryByteButItselfAndIsKeptOnCommit) {
    const uint16_t value = 7;
    map.set(tm::kShorts, 0, 1, &value, status);
    map.commit(false, status);
    EXPECT_TRUE(map.isChecksumValid(status));

    const uint8_t changed = 0x5A;
    map.setRaw(tm::kTag, 1, 1, &changed, 1, status);
    // The check runs over the map's staged bytes, so one byte changed at offset 104 makes it fail
    // until a commit recomputes the checksum.
    EXPECT_FALSE(map.isChecksumValid(status));
    map.commit(true, status);
    EXPECT_TRUE(map.isChecksumValid(status));

    uint32_t stored = 0;
    map.get(tm::kChecksum, 0, 1, &stored, status);
    storagemap::CRC32Checksum crc;
    // The stored value equals the CRC-32 of the 156 bytes before the checksum field, read from the
    // window.
    EXPECT_EQ(stored, crc.compute(at(0, tm::kChecksum).data(), tm::kChecksum, status));
    EXPECT_EQ(status.code, 0);
}

TEST_F(StorageMapCommonTest, RefreshDropsUncommittedChanges) {
    const uint8_t committed = 1;
    const uint8_t dropped = 2;
    map.set(tm::kBytes, 0, 1, &committed, status);
    map.commit(false, status);
    map.set(tm::kBytes, 0, 1, &dropped, status);

    // Reloads from the window, which holds only the committed value 1.
    map.refresh(status);

    uint8_t back = 0;
    map.get(tm::kBytes, 0, 1, &back, status);
    EXPECT_EQ(back, 1);
    EXPECT_EQ(status.code, 0);
}

TEST_F(StorageMapCommonTest, SwappedWordsAreStoredInReverseOrder) {
    const Time time{0x0807060504030201, 0x100F0E0D0C0B0A09};

    map.set(tm::kSwappedTime, 0, 1, &time, status);
    map.set(tm::kTime, 0, 1, &time, status);
    Time back{};
    map.get(tm::kSwappedTime, 0, 1, &back, status);

    // A time is four 32-bit words; swapping reverses their order and keeps each word's
    // little-endian bytes, so the last word, bytes 13 to 16, comes first.
    EXPECT_EQ(at(tm::kSwappedTime, 16),
              (Bytes{13, 14, 15, 16, 9, 10, 11, 12, 5, 6, 7, 8, 1, 2, 3, 4}));
    EXPECT_EQ(at(tm::kTime, 16), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(back.fraction, time.fraction);
    EXPECT_EQ(back.seconds, time.seconds);
}

TEST_F(StorageMapCommonTest, ABigEndianMapReversesEveryElementButText) {
    TestStorageMap big(1, kBase, &window);
    const uint16_t value = 0x1234;
    const Time time{0x0807060504030201, 0x100F0E0D0C0B0A09};
    const Text name[1] = {text("ab")};

    big.set(tm::kShorts, 0, 1, &value, status);
    big.set(tm::kSwappedTime, 0, 1, &time, status);
    big.set(tm::kName, 0, 1, name, status);
    big.commit(true, status);

    // A big-endian map stores 0x1234 most significant byte first.
    EXPECT_EQ(at(tm::kShorts, 2), (Bytes{0x12, 0x34}));
    // Bytes reversed, then the words: each word's bytes end up reversed in place.
    EXPECT_EQ(at(tm::kSwappedTime, 16),
              (Bytes{4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9, 16, 15, 14, 13}));
    EXPECT_EQ(at(tm::kName, 3), (Bytes{'a', 'b', 0}));
    uint16_t valueBack = 0;
    Time timeBack{};
    big.get(tm::kShorts, 0, 1, &valueBack, status);
    big.get(tm::kSwappedTime, 0, 1, &timeBack, status);
    EXPECT_EQ(valueBack, 0x1234);
    EXPECT_EQ(timeBack.seconds, time.seconds);
    EXPECT_TRUE(big.isChecksumValid(status));
    uint32_t sum = 0;
    big.get(tm::kChecksum, 0, 1, &sum, status);
    const Bytes stored = at(tm::kChecksum, 4);
    EXPECT_EQ(stored[0], sum >> 24);  // the checksum is big-endian too
    EXPECT_EQ(status.code, 0);
}

TEST_F(StorageMapCommonTest, ACommitWithoutForceStoresOnlyTheChangedElementAndTheChecksum) {
    kztest::RecordingAccessor accessor(Bytes(512, 0xFF));
    devicewindow::MemoryWindow memory(&accessor, status);
    TestStorageMap recorded(0, kBase, &memory);
    recorded.commit(true, status);
    accessor.calls.clear();

    const uint16_t value = 0x0102;
    recorded.set(tm::kShorts, 1, 1, &value, status);
    recorded.commit(false, status);

    // The forced commit first writes the whole map. After the log is cleared, setting short 1 and
    // committing without force writes 2 bytes at 64 + 36 + 2 = 102 and the checksum's 4 bytes at
    // 64 + 156 = 220, inside one begin and end.
    EXPECT_EQ(accessor.calls,
              (std::vector<std::string>{"beginWrite", "write 102 2", "write 220 4", "endWrite"}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(StorageMapCommonTest, AnEarlierErrorLeavesOutputsUntouched) {
    tStatus failed;
    failed.set(-9, "test", "test", 1);
    uint32_t words[1] = {42};
    uint8_t raw[4] = {1, 2, 3, 4};

    // With a status that has already failed, outputs keep their values, the count reads 0, the
    // checksum reads invalid, and the first code stays.
    map.get(tm::kWords, 0, 1, words, failed);
    map.getRaw(tm::kWords, 0, 1, raw, 4, failed);

    EXPECT_EQ(words[0], 42u);
    EXPECT_EQ(raw[0], 1);
    EXPECT_EQ(map.getElementCount(tm::kWords, failed), 0u);
    EXPECT_FALSE(map.isChecksumValid(failed));
    EXPECT_EQ(failed.code, -9);
}

// A call to make and the code it must leave in the status; the code is 0 for an allowed call that
// does nothing.
struct CheckCase {
    const char* name;
    std::function<void(TestStorageMap&, tStatus&)> call;
    int64_t code;
};

class StorageMapCheckTest : public testing::TestWithParam<CheckCase> {};

// Buffers shared by the check cases; raw is refilled with 0x33 before each case, so any read into
// it shows.
uint32_t word32[4];
uint16_t word16[4];
uint8_t raw[64];

TEST_P(StorageMapCheckTest, ARefusedAccessReadsAndWritesNothing) {
    tStatus status;
    SimulatedDeviceWindow window(512, status);
    TestStorageMap map(0, kBase, &window);
    std::memset(raw, 0x33, sizeof raw);

    GetParam().call(map, status);

    EXPECT_EQ(status.code, GetParam().code);
    Bytes all(512);
    tStatus read;
    window.read(0, 512, all.data(), read);
    // A refused call leaves the whole window erased and the raw buffer as it was.
    EXPECT_EQ(all, Bytes(512, 0xFF));
    EXPECT_EQ(raw[0], 0x33);
}

constexpr int64_t kUnknown = kzregitools::kFieldNotFound;
constexpr int64_t kNull = kzregitools::kNullPointer;
constexpr int64_t kRange = kzregitools::kOutOfRange;
constexpr int64_t kSize = kzregitools::kElementSizeMismatch;
constexpr int64_t kReadOnly = kzregitools::kChecksumFieldReadOnly;
constexpr int64_t kType = kzregitools::kValueTypeMismatch;
using Map = TestStorageMap;
using S = tStatus;
// As a count after index 1, this value wraps the end to 0, which the range check must still
// refuse.
constexpr uint64_t kHuge = ~uint64_t{0};

// Pairs of cases fix the order of the checks. An unknown field id is reported before a null
// pointer or a huge index, a null pointer before a range error, a raw size mismatch before the
// checksum's write refusal, and that refusal before a type mismatch.
INSTANTIATE_TEST_SUITE_P(
    Checks, StorageMapCheckTest,
    testing::Values(
        CheckCase{"UnknownFieldFirst", [](Map& m, S& s) { m.setRaw(3, kHuge, 1, nullptr, 9, s); },
                  kUnknown},
        CheckCase{"NullBeforeRange",
                  [](Map& m, S& s) { m.getRaw(tm::kWords, 9, 1, nullptr, 9, s); }, kNull},
        CheckCase{"NullTyped",
                  [](Map& m, S& s) { m.set(tm::kWords, 0, 1, static_cast<uint32_t*>(nullptr), s); },
                  kNull},
        CheckCase{"IndexAtCountEvenForNoElements",
                  [](Map& m, S& s) { m.get(tm::kWords, 3, 0, word32, s); }, kRange},
        CheckCase{"IndexPlusCountWraps",
                  [](Map& m, S& s) { m.setRaw(tm::kWords, 1, kHuge, raw, 4, s); }, kRange},
        CheckCase{"CountBeyond", [](Map& m, S& s) { m.get(tm::kShorts, 2, 3, word16, s); }, kRange},
        CheckCase{"RawSizeBeforeChecksum",
                  [](Map& m, S& s) { m.setRaw(tm::kChecksum, 0, 1, raw, 2, s); }, kSize},
        CheckCase{"RawChecksumWrite",
                  [](Map& m, S& s) { m.setRaw(tm::kChecksum, 0, 1, raw, 4, s); }, kReadOnly},
        CheckCase{"TypedChecksumWrite", [](Map& m, S& s) { m.set(tm::kChecksum, 0, 1, word32, s); },
                  kReadOnly},
        CheckCase{"ChecksumBeforeType", [](Map& m, S& s) { m.set(tm::kChecksum, 0, 1, word16, s); },
                  kReadOnly},
        CheckCase{"SetterOfAnotherType", [](Map& m, S& s) { m.set(tm::kWords, 0, 1, word16, s); },
                  kType},
        CheckCase{"GetterOfAnotherType", [](Map& m, S& s) { m.get(tm::kShorts, 0, 1, word32, s); },
                  kType},
        CheckCase{"RawOfAnotherSize", [](Map& m, S& s) { m.getRaw(tm::kShorts, 0, 1, raw, 4, s); },
                  kSize},
        CheckCase{"NothingForNoElements",
                  [](Map& m, S& s) { m.setRaw(tm::kShorts, 3, 0, raw, 2, s); }, 0}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// Only writes to the checksum field are refused; reading it from an erased window gives all ones
// and no error.
TEST(StorageMapChecksumTest, TheChecksumFieldCanBeRead) {
    tStatus status;
    SimulatedDeviceWindow window(512, status);
    TestStorageMap map(0, kBase, &window);
    uint32_t sum = 0;

    map.get(tm::kChecksum, 0, 1, &sum, status);

    EXPECT_EQ(sum, 0xFFFFFFFFu);
    EXPECT_EQ(status.code, 0);
}

}  // namespace
