// Every field of the fourteen layouts, read and written at its offset.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "deviceWindow/SimulatedDeviceWindow.h"
#include "kzRegiTools/StatusCodes.h"
#include "kzhx6_storageMaps/LayoutStorageMaps.h"
#include "kzhx6_storageMaps/ManufacturingResistanceBaselineStorageMap.h"

namespace {

using devicewindow::DeviceWindow;
using devicewindow::SimulatedDeviceWindow;
using nKZVOLDS100::tStatus;
using storagemap::StorageMapCommon;
using Bytes = std::vector<uint8_t>;
using Factory = std::function<std::unique_ptr<StorageMapCommon>(uint64_t, DeviceWindow*)>;

// Hides each layout's concrete type behind one factory signature, so a table row can build any of
// the fourteen maps as a StorageMapCommon from a base and a window.
template <class MapT>
Factory factory() {
    return [](uint64_t base, DeviceWindow* window) {
        return std::unique_ptr<StorageMapCommon>(new MapT(base, window));
    };
}

struct LayoutCase {
    const char* name;
    Factory make;
    // Compared against getMapSize(); for checksummed layouts the checksum word is at size - 4.
    uint64_t size;  // the fields' span
    // Chooses between expecting a valid checksum after a forced commit and expecting kNoChecksum.
    bool hasChecksum;
};

const std::vector<LayoutCase>& layouts() {
    using namespace kzhx6_storagemaps;
    // A function-local static is built on its first use. So the table is ready whenever test
    // registration or layoutNamed first needs it, whatever order the globals are initialized in.
    static const std::vector<LayoutCase> all = {
        {"POSCAndCapsListPointers", factory<POSCAndCapsListPointersStorageMap>(), 4096, false},
        {"UserResistanceTestLog", factory<UserResistanceTestLogStorageMap>(), 12288, true},
        {"MainCalibrationHeader", factory<MainCalibrationHeaderStorageMap>(), 4096, false},
        {"POSCFlag", factory<POSCFlagStorageMap>(), 4096, false},
        {"POSCInstructions", factory<POSCInstructionsStorageMap>(), 16, false},
        {"CapabilitiesListFlag", factory<CapabilitiesListFlagStorageMap>(), 4096, false},
        {"CapabilitiesList", factory<CapabilitiesListStorageMap>(), 20, false},
        {"InsertionLoss", factory<InsertionLossStorageMap>(), 8192, true},
        {"Manufacturing", factory<ManufacturingStorageMap>(), 4096, true},
        {"ReservedForFutureUse", factory<ReservedForFutureUseStorageMap>(), 8192, false},
        {"ManufacturingResistanceBaseline", factory<ManufacturingResistanceBaselineStorageMap>(),
         16384, true},
        {"RelayCountBackup", factory<RelayCountBackupStorageMap>(), 16384, false},
        {"RelayInitializationSequence", factory<RelayInitializationSequenceStorageMap>(), 24576,
         true},
        {"SNAPPLog", factory<SNAPPLogStorageMap>(), 16384, true},
    };
    return all;
}

// Looks a layout up by exact name with a linear scan. An unknown name throws std::invalid_argument
// carrying that name rather than returning something unusable.
const LayoutCase& layoutNamed(const std::string& name) {
    for (const LayoutCase& layout : layouts()) {
        if (name == layout.name) {
            return layout;
        }
    }
    throw std::invalid_argument(name);
}

struct FieldCase {
    const char* layout;
    const char* name;
    // Also the field's id: lookups by id pass this offset.
    uint32_t offset;
    uint64_t count;
    // Bytes from one element's start to the next. It equals elementSize unless fields interleave,
    // as in the baseline's 12-byte groups.
    uint64_t stride;
    uint32_t type;
    uint64_t elementSize;
};

void PrintTo(const FieldCase& field, std::ostream* out) {
    *out << field.layout << "." << field.name;
}

// Rows are derived so that offsets chain. Each insertion-loss path takes 127 × 4 = 508 bytes, so
// path1 starts at 38 + 508 = 546. A SNAPPLog entry packs 16 + 1 + 4 + 4 + 16 + 23 = 64 bytes from
// offset 8, and its fields sit at 8, 24, 25, 29, 33 and 49.
const FieldCase kFields[] = {
    {"POSCAndCapsListPointers", "data", 0, 4096, 1, 9, 1},
    {"UserResistanceTestLog", "storageMapVersion", 0, 1, 4, 5, 4},
    {"UserResistanceTestLog", "oldestCompatibleStorageMapVersion", 4, 1, 4, 5, 4},
    {"UserResistanceTestLog", "data", 8, 12276, 1, 9, 1},
    {"UserResistanceTestLog", "checksum", 12284, 1, 4, 12, 4},
    {"MainCalibrationHeader", "data", 0, 4096, 1, 9, 1},
    {"POSCFlag", "data", 0, 4096, 1, 9, 1},
    {"POSCInstructions", "productID", 14, 1, 2, 14, 2},
    {"CapabilitiesListFlag", "data", 0, 4096, 1, 9, 1},
    {"CapabilitiesList", "serialNumber", 16, 1, 4, 12, 4},
    {"InsertionLoss", "storageMapVersion", 0, 1, 4, 5, 4},
    {"InsertionLoss", "oldestCompatibleStorageMapVersion", 4, 1, 4, 5, 4},
    {"InsertionLoss", "time", 8, 1, 16, 8, 16},
    {"InsertionLoss", "temperature", 24, 1, 4, 3, 4},
    {"InsertionLoss", "startFrequencyInHertz", 28, 1, 4, 3, 4},
    {"InsertionLoss", "stepSizeFrequencyInHertz", 32, 1, 4, 3, 4},
    {"InsertionLoss", "numberOfDataPoints", 36, 1, 1, 9, 1},
    {"InsertionLoss", "numberOfPaths", 37, 1, 1, 9, 1},
    {"InsertionLoss", "path0InsertionLossInDecibels", 38, 127, 4, 3, 4},
    {"InsertionLoss", "path1InsertionLossInDecibels", 546, 127, 4, 3, 4},
    {"InsertionLoss", "path2InsertionLossInDecibels", 1054, 127, 4, 3, 4},
    {"InsertionLoss", "path3InsertionLossInDecibels", 1562, 127, 4, 3, 4},
    {"InsertionLoss", "path4InsertionLossInDecibels", 2070, 127, 4, 3, 4},
    {"InsertionLoss", "path5InsertionLossInDecibels", 2578, 127, 4, 3, 4},
    {"InsertionLoss", "path6InsertionLossInDecibels", 3086, 127, 4, 3, 4},
    {"InsertionLoss", "path7InsertionLossInDecibels", 3594, 127, 4, 3, 4},
    {"InsertionLoss", "path8InsertionLossInDecibels", 4102, 127, 4, 3, 4},
    {"InsertionLoss", "path9InsertionLossInDecibels", 4610, 127, 4, 3, 4},
    {"InsertionLoss", "path10InsertionLossInDecibels", 5118, 127, 4, 3, 4},
    {"InsertionLoss", "path11InsertionLossInDecibels", 5626, 127, 4, 3, 4},
    {"InsertionLoss", "path12InsertionLossInDecibels", 6134, 127, 4, 3, 4},
    {"InsertionLoss", "path13InsertionLossInDecibels", 6642, 127, 4, 3, 4},
    {"InsertionLoss", "path14InsertionLossInDecibels", 7150, 127, 4, 3, 4},
    {"InsertionLoss", "path15InsertionLossInDecibels", 7658, 127, 4, 3, 4},
    {"InsertionLoss", "checksum", 8188, 1, 4, 12, 4},
    {"Manufacturing", "storageMapVersion", 0, 1, 4, 5, 4},
    {"Manufacturing", "oldestCompatibleStorageMapVersion", 4, 1, 4, 5, 4},
    {"Manufacturing", "serialNumber", 8, 1, 4, 12, 4},
    {"Manufacturing", "hardwareRevision", 12, 1, 1, 9, 1},
    {"Manufacturing", "oldestCompatibleHardwareRevision", 13, 1, 1, 9, 1},
    {"Manufacturing", "checksum", 4092, 1, 4, 12, 4},
    {"ReservedForFutureUse", "data", 0, 8192, 1, 9, 1},
    {"ManufacturingResistanceBaseline", "storageMapVersion", 0, 1, 4, 5, 4},
    {"ManufacturingResistanceBaseline", "oldestCompatibleStorageMapVersion", 4, 1, 4, 5, 4},
    {"ManufacturingResistanceBaseline", "time", 8, 1, 16, 8, 16},
    {"ManufacturingResistanceBaseline", "temperature", 24, 1, 4, 3, 4},
    {"ManufacturingResistanceBaseline", "relayCounts", 32, 1024, 12, 12, 4},
    {"ManufacturingResistanceBaseline", "contact0ResistancesInMilliohms", 36, 1024, 12, 14, 2},
    {"ManufacturingResistanceBaseline", "contact1ResistancesInMilliohms", 38, 1024, 12, 14, 2},
    {"ManufacturingResistanceBaseline", "contact2ResistancesInMilliohms", 40, 1024, 12, 14, 2},
    {"ManufacturingResistanceBaseline", "contact3ResistancesInMilliohms", 42, 1024, 12, 14, 2},
    {"ManufacturingResistanceBaseline", "checksum", 16380, 1, 4, 12, 4},
    {"RelayCountBackup", "data", 0, 4096, 4, 12, 4},
    {"RelayInitializationSequence", "storageMapVersion", 0, 1, 4, 5, 4},
    {"RelayInitializationSequence", "oldestCompatibleStorageMapVersion", 4, 1, 4, 5, 4},
    {"RelayInitializationSequence", "enable", 8, 1, 1, 9, 1},
    {"RelayInitializationSequence", "commandSequence", 12, 6140, 4, 12, 4},
    {"RelayInitializationSequence", "checksum", 24572, 1, 4, 12, 4},
    {"SNAPPLog", "storageMapVersion", 0, 1, 4, 5, 4},
    {"SNAPPLog", "oldestCompatibleStorageMapVersion", 4, 1, 4, 5, 4},
    {"SNAPPLog", "times", 8, 255, 64, 8, 16},
    {"SNAPPLog", "modes", 24, 255, 64, 9, 1},
    {"SNAPPLog", "serialNumbers", 25, 255, 64, 12, 4},
    {"SNAPPLog", "productIDs", 29, 255, 64, 12, 4},
    {"SNAPPLog", "partNumbers", 33, 255, 64, 1, 16},
    {"SNAPPLog", "notes", 49, 255, 64, 1, 23},
    {"SNAPPLog", "checksum", 16380, 1, 4, 12, 4},
};

// With the base at 0x100 (256), the largest layout, 24576 bytes, ends at 24832. That fits inside
// the 0x8000-byte (32768) test window.
constexpr uint64_t kBase = 0x100;  // maps need not start at 0

class LayoutFieldTest : public testing::TestWithParam<FieldCase> {
protected:
    // The window is initialized from its default member initializer before map, since it is
    // declared earlier. So the factory receives a constructed window.
    LayoutFieldTest() : map(layoutNamed(GetParam().layout).make(kBase, &window)) {}

    Bytes windowBytes(uint64_t offset, uint64_t size) {
        Bytes out(size);
        tStatus read;
        // The read status is discarded; only the returned bytes are compared.
        window.read(kBase + offset, size, out.data(), read);
        return out;
    }
    // Distinctive element bytes, different per element.
    Bytes element(uint64_t index) const {
        // Each byte is 0x10 + index × 7 + position, truncated to 8 bits. For four-byte elements,
        // index 0 gives 10 11 12 13 and index 1023 gives 09 0A 0B 0C (7177 mod 256 = 9). For text
        // fields the last byte becomes 0, so the value is terminated.
        Bytes bytes(GetParam().elementSize);
        for (size_t at = 0; at < bytes.size(); ++at) {
            bytes[at] = static_cast<uint8_t>(0x10 + index * 7 + at);
        }
        if (GetParam().type == storagemap::kTypeText) {
            bytes.back() = 0;
        }
        return bytes;
    }

    tStatus status;
    SimulatedDeviceWindow window{0x8000, status};
    std::unique_ptr<StorageMapCommon> map;
};

TEST_P(LayoutFieldTest, TheDescriptorIsTheTablesAndItsIdIsItsOffset) {
    const FieldCase& expected = GetParam();

    // Looking a field up by its offset doubles as looking it up by id.
    const storagemap::FieldDescriptor* field = map->getFieldDescriptor(expected.offset, status);

    ASSERT_NE(field, nullptr);
    EXPECT_STREQ(field->name, expected.name);
    EXPECT_EQ(field->id, expected.offset);
    EXPECT_EQ(field->offset, expected.offset);
    EXPECT_EQ(field->count, expected.count);
    EXPECT_EQ(field->stride, expected.stride);
    EXPECT_EQ(field->type, expected.type);
    EXPECT_EQ(field->elementSize, expected.elementSize);
    EXPECT_FALSE(field->wordSwap);
    EXPECT_EQ(map->getElementCount(expected.offset, status), expected.count);
    EXPECT_EQ(map->getElementSize(expected.offset, status), expected.elementSize);
    EXPECT_EQ(status.code, 0);
}

TEST_P(LayoutFieldTest, TheFirstAndLastElementsAreReadAtTheirOffsets) {
    const FieldCase& field = GetParam();
    // Covers both ends of the element range. For a single-element field both iterations use index
    // 0.
    for (const uint64_t index : {uint64_t{0}, field.count - 1}) {
        const uint64_t offset = field.offset + index * field.stride;
        const Bytes bytes = element(index);
        // The bytes go straight into the window at base + offset + index × stride, so the read
        // below proves that getRaw computes the same address.
        window.write(bytes.data(), kBase + offset, bytes.size(), status);

        Bytes read(field.elementSize);
        map->getRaw(field.offset, index, 1, read.data(), field.elementSize, status);

        EXPECT_EQ(read, bytes) << "element " << index;
    }
    EXPECT_EQ(status.code, 0);
}

// A fresh status per element keeps a refusal at index 0 from masking the result at the last index.
TEST_P(LayoutFieldTest, TheFirstAndLastElementsAreWrittenAtTheirOffsets) {
    const FieldCase& field = GetParam();
    for (const uint64_t index : {uint64_t{0}, field.count - 1}) {
        const uint64_t offset = field.offset + index * field.stride;
        const Bytes bytes = element(index);
        tStatus write;

        map->setRaw(field.offset, index, 1, bytes.data(), field.elementSize, write);

        // Checksum fields refuse raw writes and leave their bytes erased (0xFF). Every other field
        // must hold exactly the bytes written.
        if (std::string(field.name) == "checksum") {
            EXPECT_EQ(write.code, kzregitools::kChecksumFieldReadOnly);
            EXPECT_EQ(windowBytes(offset, field.elementSize), Bytes(field.elementSize, 0xFF));
        } else {
            EXPECT_EQ(write.code, 0);
            EXPECT_EQ(windowBytes(offset, field.elementSize), bytes) << "element " << index;
        }
    }
}

// Index equal to count is one past the end, for single- and multi-element fields alike.
TEST_P(LayoutFieldTest, NoElementBeyondTheCount) {
    const FieldCase& field = GetParam();
    Bytes read(field.elementSize);

    map->getRaw(field.offset, field.count, 1, read.data(), field.elementSize, status);

    EXPECT_EQ(status.code, kzregitools::kOutOfRange);
}

INSTANTIATE_TEST_SUITE_P(AllFields, LayoutFieldTest, testing::ValuesIn(kFields),
                         [](const testing::TestParamInfo<FieldCase>& info) {
                             // Names come out as layout_field, for example
                             // InsertionLoss_path0InsertionLossInDecibels.
                             return std::string(info.param.layout) + "_" + info.param.name;
                         });

class LayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, TheMapSpansItsFieldsAndKeepsItsChecksumLast) {
    tStatus status;
    SimulatedDeviceWindow window(0x8000, status);
    const std::unique_ptr<StorageMapCommon> map = GetParam().make(kBase, &window);
    // Counts the table rows for this layout. Requiring more than zero ensures every layout has its
    // fields checked above.
    size_t fields = 0;
    for (const FieldCase& field : kFields) {
        fields += GetParam().name == std::string(field.layout) ? 1 : 0;
    }

    // A forced commit on an erased record must succeed for every layout, checksummed or not.
    map->commit(true, status);
    tStatus checksum;
    const bool valid = map->isChecksumValid(checksum);

    EXPECT_EQ(map->getMapSize(), GetParam().size);
    EXPECT_EQ(map->getBase(), kBase);
    EXPECT_GT(fields, 0u);
    EXPECT_EQ(status.code, 0);
    if (GetParam().hasChecksum) {
        EXPECT_TRUE(valid);
        const storagemap::FieldDescriptor* last =
            map->getFieldDescriptor(static_cast<uint32_t>(GetParam().size - 4), checksum);
        ASSERT_NE(last, nullptr);
        EXPECT_STREQ(last->name, "checksum");
        EXPECT_EQ(checksum.code, 0);
    } else {
        // A layout without a checksum reports kNoChecksum rather than valid or invalid.
        EXPECT_EQ(checksum.code, kzregitools::kNoChecksum);
    }
}

INSTANTIATE_TEST_SUITE_P(Fourteen, LayoutTest, testing::ValuesIn(layouts()),
                         [](const testing::TestParamInfo<LayoutCase>& info) {
                             return std::string(info.param.name);
                         });

// Each probe falls inside or just past a field without being a field's start. Examples: 7659 is
// one past path15's start, 26 lies within SNAPPLog's first serial number (25 to 28), and 4 is the
// second element of RelayCountBackup's data. So ids match field starts only, not element offsets.
TEST(LayoutTableTest, SixtySevenFieldsAndNoOtherIds) {
    EXPECT_EQ(sizeof kFields / sizeof kFields[0], 67u);
    const struct {
        const char* layout;
        uint32_t id;
    } unknown[] = {{"InsertionLoss", 7659},
                   {"ManufacturingResistanceBaseline", 28},
                   {"SNAPPLog", 26},
                   {"POSCInstructions", 0},
                   {"RelayCountBackup", 4}};
    for (const auto& probe : unknown) {
        tStatus status;
        SimulatedDeviceWindow window(0x8000, status);
        const auto map = layoutNamed(probe.layout).make(0, &window);
        EXPECT_EQ(map->getFieldDescriptor(probe.id, status), nullptr) << probe.layout;
        EXPECT_EQ(status.code, kzregitools::kFieldNotFound) << probe.layout;
    }
}

TEST(LayoutTableTest, InsertionLossPath15IsAtOffset7658) {
    tStatus status;
    SimulatedDeviceWindow window(0x8000, status);
    kzhx6_storagemaps::InsertionLossStorageMap map(0, &window);

    const storagemap::FieldDescriptor* field = map.getFieldDescriptor(7658, status);

    ASSERT_NE(field, nullptr);
    EXPECT_STREQ(field->name, "path15InsertionLossInDecibels");
    // The field ends at 7658 + 127 × 4 = 8166, which is still before the checksum at 8188.
    EXPECT_EQ(field->span(), 8166u);
}

// Entry 254's serial number lies at 8 + 64 × 254 + 17 = 16281, an odd offset. This shows fields
// are packed with no padding, and the value is stored little-endian.
TEST(SNAPPLogTest, EntriesArePackedWithoutAlignment) {
    tStatus status;
    SimulatedDeviceWindow window(0x8000, status);
    kzhx6_storagemaps::SNAPPLogStorageMap map(0, &window);
    const uint32_t serial = 0xA1B2C3D4;

    map.set(25, 254, 1, &serial, status);

    Bytes stored(4);
    window.read(8 + 64 * 254 + 17, 4, stored.data(), status);
    EXPECT_EQ(8 + 64 * 254 + 17, 16281);
    EXPECT_EQ(stored, (Bytes{0xD4, 0xC3, 0xB2, 0xA1}));
    EXPECT_EQ(status.code, 0);
}

// A part number occupies 16 bytes including its terminating zero. So the 15-character text fits,
// while the 16-character one is refused with kOutOfRange and leaves entry 4 unwritten in the
// refused status.
TEST(SNAPPLogTest, APartNumberHoldsAtMostFifteenCharacters) {
    tStatus status;
    SimulatedDeviceWindow window(0x8000, status);
    kzhx6_storagemaps::SNAPPLogStorageMap map(0, &window);
    tStatus made;
    const storagemap::Text fifteen[1] = {storagemap::Text("PN-0123456789AB", made)};
    const storagemap::Text sixteen[1] = {storagemap::Text("PN-0123456789ABC", made)};
    tStatus refused;

    map.set(33, 3, 1, fifteen, status);
    map.set(33, 4, 1, sixteen, refused);

    storagemap::Text back[1];
    map.get(33, 3, 1, back, status);
    EXPECT_STREQ(back[0].c_str(), "PN-0123456789AB");
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(refused.code, kzregitools::kOutOfRange);
}

}  // namespace
