#pragma once

#include <cstdint>

#include "kzRegiTools/StatusCodes.h"
#include "storageMap/CRC32Checksum.h"
#include "storageMap/StorageMapCommon.h"

namespace kztest {

// A 160-byte layout with a field of each kind the engine treats differently: scalars, arrays,
// interleaved arrays, text, word-swapped time, and a CRC-32 in the last four bytes.
namespace testmap {

using storagemap::FieldDescriptor;

enum : uint32_t {
    kVersion = 0,        // version
    kTime = 4,           // time, stored in order
    kSwappedTime = 20,   // time, words reversed
    kShorts = 36,        // 4 x uint16, packed
    kWords = 44,         // 3 x uint32, stride 8
    kBytes = 48,         // 3 x uint8, between the words
    kName = 68,          // 3 x text of 16, stride 20
    kTag = 84,           // 3 x uint8, behind each name
    kTemperature = 128,  // float
    kFlag = 132,         // bool
    kChecksum = 156,     // uint32
    kSize = 160,
};

inline constexpr FieldDescriptor kFields[] = {
    {"version", kVersion, kVersion, 1, 4, storagemap::kTypeVersion, 4, false},
    {"time", kTime, kTime, 1, 16, storagemap::kTypeTime, 16, false},
    {"swappedTime", kSwappedTime, kSwappedTime, 1, 16, storagemap::kTypeTime, 16, true},
    {"shorts", kShorts, kShorts, 4, 2, storagemap::kTypeUint16, 2, false},
    {"words", kWords, kWords, 3, 8, storagemap::kTypeUint32, 4, false},
    {"bytes", kBytes, kBytes, 3, 8, storagemap::kTypeUint8, 1, false},
    {"name", kName, kName, 3, 20, storagemap::kTypeText, 16, false},
    {"tag", kTag, kTag, 3, 20, storagemap::kTypeUint8, 1, false},
    {"temperature", kTemperature, kTemperature, 1, 4, storagemap::kTypeFloat, 4, false},
    {"flag", kFlag, kFlag, 1, 1, storagemap::kTypeBoolean, 1, false},
    {"checksum", kChecksum, kChecksum, 1, 4, storagemap::kTypeUint32, 4, false},
};

}  // namespace testmap

class TestStorageMap : public storagemap::StorageMapCommon {
public:
    TestStorageMap(int32_t bigEndian, uint64_t base, devicewindow::DeviceWindow* window)
        : storagemap::StorageMapCommon("2.0.0d3", "1.0.0d1", bigEndian, base, testmap::kSize, &crc_,
                                       &testmap::kFields[10], window) {}

    const storagemap::FieldDescriptor* getFieldDescriptor(uint32_t fieldOffset,
                                                          nKZVOLDS100::tStatus& status) override {
        for (const auto& field : testmap::kFields) {
            if (field.id == fieldOffset) {
                return &field;
            }
        }
        status.set(kzregitools::kFieldNotFound, "kzhx6", "TestStorageMap", 1);
        return nullptr;
    }

private:
    storagemap::CRC32Checksum crc_;
};

}  // namespace kztest
