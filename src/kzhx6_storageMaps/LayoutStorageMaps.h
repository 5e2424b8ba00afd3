#pragma once

#include <cstdint>

#include "deviceWindow/DeviceWindow.h"
#include "storageMap/CRC32Checksum.h"
#include "storageMap/StorageMapCommon.h"

namespace kzhx6_storagemaps {

// The maps of the thirteen layouts that have no named accessors and no place in the flash in
// this system. Each lies at the offset it is given, is as long as its fields' span, carries no
// version texts, is little-endian, and keeps a CRC-32 in its last field when the layout has a
// "checksum" field. Fields are reached through the engine's raw and typed accessors.
#define KZHX6_LAYOUT_STORAGE_MAP(Layout)                                             \
    class Layout##StorageMapInterface {                                              \
    public:                                                                          \
        virtual ~Layout##StorageMapInterface() = default;                            \
    };                                                                               \
    class Layout##StorageMap : public Layout##StorageMapInterface,                   \
                               public storagemap::StorageMapCommon {                 \
    public:                                                                          \
        Layout##StorageMap(uint64_t baseOffset, devicewindow::DeviceWindow* window); \
        const storagemap::FieldDescriptor* getFieldDescriptor(                       \
            uint32_t fieldOffset, nKZVOLDS100::tStatus& status) override;            \
                                                                                     \
    private:                                                                         \
        storagemap::CRC32Checksum checksum_;                                         \
    };

KZHX6_LAYOUT_STORAGE_MAP(POSCAndCapsListPointers)
KZHX6_LAYOUT_STORAGE_MAP(UserResistanceTestLog)
KZHX6_LAYOUT_STORAGE_MAP(MainCalibrationHeader)
KZHX6_LAYOUT_STORAGE_MAP(POSCFlag)
KZHX6_LAYOUT_STORAGE_MAP(POSCInstructions)
KZHX6_LAYOUT_STORAGE_MAP(CapabilitiesListFlag)
KZHX6_LAYOUT_STORAGE_MAP(CapabilitiesList)
KZHX6_LAYOUT_STORAGE_MAP(InsertionLoss)
KZHX6_LAYOUT_STORAGE_MAP(Manufacturing)
KZHX6_LAYOUT_STORAGE_MAP(ReservedForFutureUse)
KZHX6_LAYOUT_STORAGE_MAP(RelayCountBackup)
KZHX6_LAYOUT_STORAGE_MAP(RelayInitializationSequence)
KZHX6_LAYOUT_STORAGE_MAP(SNAPPLog)

#undef KZHX6_LAYOUT_STORAGE_MAP

}  // namespace kzhx6_storagemaps
