// The field descriptors of the fourteen layouts, built once at load in the order of the
// layouts below and kept for the life of the process.
#include "kzhx6_storageMaps/StorageMapLayouts.h"

#include <cstring>

#include "storageMap/ValueTypes.h"

namespace kzhx6_storagemaps {
namespace layout {

using storagemap::FieldDescriptor;
using storagemap::FieldTable;
using storagemap::fieldTable;
using storagemap::kTypeFloat;
using storagemap::kTypeText;
using storagemap::kTypeTime;
using storagemap::kTypeUint16;
using storagemap::kTypeUint32;
using storagemap::kTypeUint8;
using storagemap::kTypeVersion;

namespace {

// A field whose id is its offset and whose words are stored in order.
constexpr FieldDescriptor field(const char* name, uint32_t offset, uint64_t count, uint64_t stride,
                                uint32_t type, uint64_t elementSize) {
    // The helper passes offset as both the id and the offset, and the final false marks no word
    // swap. count elements of elementSize bytes start stride bytes apart; for example, relayCounts
    // gives 1024 four-byte words 12 bytes apart.
    return FieldDescriptor{name, offset, offset, count, stride, type, elementSize, false};
}

// This is a raw layout of 4096 single bytes with no version or checksum field, so no CRC is kept
// for it.
constexpr FieldDescriptor kPOSCAndCapsListPointersFields[] = {
    field("data", 0, 4096, 1, kTypeUint8, 1),
};

// The versions take bytes 0 to 7 and the checksum the last four, with data filling the space
// between: 8 + 12276 = 12284, so the record is 12288 bytes long.
constexpr FieldDescriptor kUserResistanceTestLogFields[] = {
    field("storageMapVersion", 0, 1, 4, kTypeVersion, 4),
    field("oldestCompatibleStorageMapVersion", 4, 1, 4, kTypeVersion, 4),
    field("data", 8, 12276, 1, kTypeUint8, 1),
    field("checksum", 12284, 1, 4, kTypeUint32, 4),
};

constexpr FieldDescriptor kMainCalibrationHeaderFields[] = {
    field("data", 0, 4096, 1, kTypeUint8, 1),
};

constexpr FieldDescriptor kPOSCFlagFields[] = {
    field("data", 0, 4096, 1, kTypeUint8, 1),
};

// The only described field is a uint16 at bytes 14 and 15.
constexpr FieldDescriptor kPOSCInstructionsFields[] = {
    field("productID", 14, 1, 2, kTypeUint16, 2),
};

constexpr FieldDescriptor kCapabilitiesListFlagFields[] = {
    field("data", 0, 4096, 1, kTypeUint8, 1),
};

// The only described field is the serial number, at bytes 16 to 19.
constexpr FieldDescriptor kCapabilitiesListFields[] = {
    field("serialNumber", 16, 1, 4, kTypeUint32, 4),
};

// Each path holds 127 floats, so paths are 127 × 4 = 508 bytes apart. Path 1 starts at 38 + 508 =
// 546, and path 15 ends at 7658 + 508 = 8166, below the checksum at 8188 of an 8192-byte record.
constexpr FieldDescriptor kInsertionLossFields[] = {
    field("storageMapVersion", 0, 1, 4, kTypeVersion, 4),
    field("oldestCompatibleStorageMapVersion", 4, 1, 4, kTypeVersion, 4),
    field("time", 8, 1, 16, kTypeTime, 16),
    field("temperature", 24, 1, 4, kTypeFloat, 4),
    field("startFrequencyInHertz", 28, 1, 4, kTypeFloat, 4),
    field("stepSizeFrequencyInHertz", 32, 1, 4, kTypeFloat, 4),
    field("numberOfDataPoints", 36, 1, 1, kTypeUint8, 1),
    field("numberOfPaths", 37, 1, 1, kTypeUint8, 1),
    field("path0InsertionLossInDecibels", 38, 127, 4, kTypeFloat, 4),
    field("path1InsertionLossInDecibels", 546, 127, 4, kTypeFloat, 4),
    field("path2InsertionLossInDecibels", 1054, 127, 4, kTypeFloat, 4),
    field("path3InsertionLossInDecibels", 1562, 127, 4, kTypeFloat, 4),
    field("path4InsertionLossInDecibels", 2070, 127, 4, kTypeFloat, 4),
    field("path5InsertionLossInDecibels", 2578, 127, 4, kTypeFloat, 4),
    field("path6InsertionLossInDecibels", 3086, 127, 4, kTypeFloat, 4),
    field("path7InsertionLossInDecibels", 3594, 127, 4, kTypeFloat, 4),
    field("path8InsertionLossInDecibels", 4102, 127, 4, kTypeFloat, 4),
    field("path9InsertionLossInDecibels", 4610, 127, 4, kTypeFloat, 4),
    field("path10InsertionLossInDecibels", 5118, 127, 4, kTypeFloat, 4),
    field("path11InsertionLossInDecibels", 5626, 127, 4, kTypeFloat, 4),
    field("path12InsertionLossInDecibels", 6134, 127, 4, kTypeFloat, 4),
    field("path13InsertionLossInDecibels", 6642, 127, 4, kTypeFloat, 4),
    field("path14InsertionLossInDecibels", 7150, 127, 4, kTypeFloat, 4),
    field("path15InsertionLossInDecibels", 7658, 127, 4, kTypeFloat, 4),
    field("checksum", 8188, 1, 4, kTypeUint32, 4),
};

// The checksum sits at 4092, so this record is 4096 bytes long, and bytes 14 to 4091 are not
// described.
constexpr FieldDescriptor kManufacturingFields[] = {
    field("storageMapVersion", 0, 1, 4, kTypeVersion, 4),
    field("oldestCompatibleStorageMapVersion", 4, 1, 4, kTypeVersion, 4),
    field("serialNumber", 8, 1, 4, kTypeUint32, 4),
    field("hardwareRevision", 12, 1, 1, kTypeUint8, 1),
    field("oldestCompatibleHardwareRevision", 13, 1, 1, kTypeUint8, 1),
    field("checksum", 4092, 1, 4, kTypeUint32, 4),
};

constexpr FieldDescriptor kReservedForFutureUseFields[] = {
    field("data", 0, 8192, 1, kTypeUint8, 1),
};

// The relay data is interleaved: each relay owns 12 bytes from offset 32, a count followed by four
// resistances. Relay 1023 ends at 32 + 1024 × 12 = 12320, well below the checksum at 16380.
constexpr FieldDescriptor kManufacturingResistanceBaselineFields[] = {
    field("storageMapVersion", 0, 1, 4, kTypeVersion, 4),
    field("oldestCompatibleStorageMapVersion", 4, 1, 4, kTypeVersion, 4),
    field("time", 8, 1, 16, kTypeTime, 16),
    field("temperature", 24, 1, 4, kTypeFloat, 4),
    field("relayCounts", 32, 1024, 12, kTypeUint32, 4),
    field("contact0ResistancesInMilliohms", 36, 1024, 12, kTypeUint16, 2),
    field("contact1ResistancesInMilliohms", 38, 1024, 12, kTypeUint16, 2),
    field("contact2ResistancesInMilliohms", 40, 1024, 12, kTypeUint16, 2),
    field("contact3ResistancesInMilliohms", 42, 1024, 12, kTypeUint16, 2),
    field("checksum", 16380, 1, 4, kTypeUint32, 4),
};

// This layout holds 4096 uint32 words, 16384 bytes in all, with no version or checksum field.
constexpr FieldDescriptor kRelayCountBackupFields[] = {
    field("data", 0, 4096, 4, kTypeUint32, 4),
};

// enable is one byte at offset 8, and commandSequence starts at 12. Since 12 + 6140 × 4 = 24572,
// the checksum's offset, the record is 24576 bytes long.
constexpr FieldDescriptor kRelayInitializationSequenceFields[] = {
    field("storageMapVersion", 0, 1, 4, kTypeVersion, 4),
    field("oldestCompatibleStorageMapVersion", 4, 1, 4, kTypeVersion, 4),
    field("enable", 8, 1, 1, kTypeUint8, 1),
    field("commandSequence", 12, 6140, 4, kTypeUint32, 4),
    field("checksum", 24572, 1, 4, kTypeUint32, 4),
};

// Log entries are 64 bytes apart. Each holds a 16-byte time, a mode byte, a serial number, a
// product id, a 16-byte part number and 23 bytes of notes: 16 + 1 + 4 + 4 + 16 + 23 = 64. Entry
// 254 ends at 8 + 255 × 64 = 16328, before the checksum at 16380.
constexpr FieldDescriptor kSNAPPLogFields[] = {
    field("storageMapVersion", 0, 1, 4, kTypeVersion, 4),
    field("oldestCompatibleStorageMapVersion", 4, 1, 4, kTypeVersion, 4),
    field("times", 8, 255, 64, kTypeTime, 16),
    field("modes", 24, 255, 64, kTypeUint8, 1),
    field("serialNumbers", 25, 255, 64, kTypeUint32, 4),
    field("productIDs", 29, 255, 64, kTypeUint32, 4),
    field("partNumbers", 33, 255, 64, kTypeText, 16),
    field("notes", 49, 255, 64, kTypeText, 23),
    field("checksum", 16380, 1, 4, kTypeUint32, 4),
};

}  // namespace

const FieldTable kPOSCAndCapsListPointers = fieldTable(kPOSCAndCapsListPointersFields);
const FieldTable kUserResistanceTestLog = fieldTable(kUserResistanceTestLogFields);
const FieldTable kMainCalibrationHeader = fieldTable(kMainCalibrationHeaderFields);
const FieldTable kPOSCFlag = fieldTable(kPOSCFlagFields);
const FieldTable kPOSCInstructions = fieldTable(kPOSCInstructionsFields);
const FieldTable kCapabilitiesListFlag = fieldTable(kCapabilitiesListFlagFields);
const FieldTable kCapabilitiesList = fieldTable(kCapabilitiesListFields);
const FieldTable kInsertionLoss = fieldTable(kInsertionLossFields);
const FieldTable kManufacturing = fieldTable(kManufacturingFields);
const FieldTable kReservedForFutureUse = fieldTable(kReservedForFutureUseFields);
// ManufacturingResistanceBaselineStorageMap looks up its fields and its checksum field in this
// table by id.
const FieldTable kManufacturingResistanceBaseline =
    fieldTable(kManufacturingResistanceBaselineFields);
const FieldTable kRelayCountBackup = fieldTable(kRelayCountBackupFields);
const FieldTable kRelayInitializationSequence = fieldTable(kRelayInitializationSequenceFields);
const FieldTable kSNAPPLog = fieldTable(kSNAPPLogFields);

// This is a linear search by name, so the first field named checksum wins. In these layouts that
// field is the last entry when present, and tables such as kPOSCFlag yield null.
const FieldDescriptor* checksumField(const FieldTable& table) {
    for (const FieldDescriptor& candidate : table) {
        if (std::strcmp(candidate.name, "checksum") == 0) {
            return &candidate;
        }
    }
    return nullptr;
}

}  // namespace layout
}  // namespace kzhx6_storagemaps
