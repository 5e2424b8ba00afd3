/*
 * Shared fixtures for the registry tests: a storage map with one field of four 32-bit words and a
 * CRC-32 checksum field, and a bundle that owns a 64-byte simulated window with such a map laid
 * over its start.
 */
#pragma once

#include <cstdint>

#include "deviceWindow/SimulatedDeviceWindow.h"
#include "storageMap/CRC32Checksum.h"
#include "storageMap/StorageMapCommon.h"
#include "storageMap/ValueTypes.h"

namespace kztest {

// A 20-byte map of four 32-bit words and a CRC-32, with the version texts it is given, laid
// over the start of a window.
class WordsStorageMap : public storagemap::StorageMapCommon {
public:
    static constexpr uint32_t kWords = 0;
    static constexpr uint32_t kChecksum = 16;
    static constexpr uint64_t kSize = 20;

    WordsStorageMap(const char* versionText, const char* oldestCompatibleVersionText,
                    devicewindow::DeviceWindow* window)
        : storagemap::StorageMapCommon(versionText, oldestCompatibleVersionText, 0, 0, kSize, &crc_,
                                       &kFields[1], window) {}

    // Finds a descriptor by a linear search of kFields on its id; an unknown id returns nullptr
    // and sets an error under the kzhx6 component.
    const storagemap::FieldDescriptor* getFieldDescriptor(uint32_t fieldOffset,
                                                          nKZVOLDS100::tStatus& status) override {
        for (const auto& field : kFields) {
            if (field.id == fieldOffset) {
                return &field;
            }
        }
        status.set(-240035, "kzhx6", "WordsStorageMap", 1);
        return nullptr;
    }

private:
    // The words field holds four 4-byte elements over bytes 0 to 15 and the checksum field one
    // 4-byte element at offset 16; kFields[1], the checksum entry, is the one handed to the base
    // constructor together with crc_.
    static constexpr storagemap::FieldDescriptor kFields[] = {
        {"words", kWords, kWords, 4, 4, storagemap::kTypeUint32, 4, false},
        {"checksum", kChecksum, kChecksum, 1, 4, storagemap::kTypeUint32, 4, false},
    };

    storagemap::CRC32Checksum crc_;
};

// A simulated window with a map over it.
struct WindowWithMap {
    explicit WindowWithMap(const char* versionText = "1.0.0d1",
                           const char* oldestCompatibleVersionText = "1.0.0d1")
        : window(64, status), map(versionText, oldestCompatibleVersionText, &window) {}

    // Declared first so it exists when the window's constructor reports into it; window in turn
    // comes before map, which takes the window's address.
    nKZVOLDS100::tStatus status;
    devicewindow::SimulatedDeviceWindow window;
    WordsStorageMap map;
};

}  // namespace kztest
