#pragma once

#include <cstdint>

#include "deviceWindow/DeviceWindow.h"
#include "kzhx6_storageMaps/ManufacturingResistanceBaselineStorageMapInterface.h"
#include "storageMap/CRC32Checksum.h"
#include "storageMap/StorageMapCommon.h"

namespace kzhx6_storagemaps {

// The relay resistance baselines in the module's flash: 16384 bytes, little-endian, per relay
// (0 to 1023) a 32-bit count and four 16-bit contact resistances in milliohms, one time and
// temperature for the record, and a CRC-32 of bytes 0 to 16379 in the last four bytes.
//
// A commit stamps the layout's version texts into the two version fields: an erased record
// would otherwise keep 0xFFFFFFFF there, an oldest compatible version that no reader reaches.
class ManufacturingResistanceBaselineStorageMap
    : public ManufacturingResistanceBaselineStorageMapInterface,
      public storagemap::StorageMapCommon {
public:
    static constexpr uint64_t kSize = 16384;
    static constexpr uint64_t kRelayCount = 1024;
    static constexpr char kVersionText[] = "1.0.0d1";
    static constexpr char kOldestCompatibleVersionText[] = "1.0.0d1";

    // Field ids.
    static constexpr uint32_t kStorageMapVersion = 0;
    static constexpr uint32_t kOldestCompatibleStorageMapVersion = 4;
    static constexpr uint32_t kTime = 8;
    static constexpr uint32_t kTemperature = 24;
    static constexpr uint32_t kRelayCounts = 32;
    static constexpr uint32_t kContact0ResistancesInMilliohms = 36;
    static constexpr uint32_t kContact1ResistancesInMilliohms = 38;
    static constexpr uint32_t kContact2ResistancesInMilliohms = 40;
    static constexpr uint32_t kContact3ResistancesInMilliohms = 42;
    static constexpr uint32_t kChecksum = 16380;

    // The map at baseOffset of the window; the window is not owned and is not touched here.
    ManufacturingResistanceBaselineStorageMap(uint64_t baseOffset,
                                              devicewindow::DeviceWindow* window);

    void setStorageMapVersion(const kzregitools::Version& version,
                              nKZVOLDS100::tStatus& status) override;
    kzregitools::Version getStorageMapVersion(nKZVOLDS100::tStatus& status) override;
    void setStorageMapVersion(const kzregitools::Version& version, uint64_t index,
                              nKZVOLDS100::tStatus& status) override;
    kzregitools::Version getStorageMapVersion(uint64_t index,
                                              nKZVOLDS100::tStatus& status) override;
    void setOldestCompatibleStorageMapVersion(const kzregitools::Version& version,
                                              nKZVOLDS100::tStatus& status) override;
    kzregitools::Version getOldestCompatibleStorageMapVersion(
        nKZVOLDS100::tStatus& status) override;
    void setOldestCompatibleStorageMapVersion(const kzregitools::Version& version, uint64_t index,
                                              nKZVOLDS100::tStatus& status) override;
    kzregitools::Version getOldestCompatibleStorageMapVersion(
        uint64_t index, nKZVOLDS100::tStatus& status) override;
    void setTime(const kztypes::AbsoluteTime& time, nKZVOLDS100::tStatus& status) override;
    kztypes::AbsoluteTime getTime(nKZVOLDS100::tStatus& status) override;
    void setTime(const kztypes::AbsoluteTime& time, uint64_t index,
                 nKZVOLDS100::tStatus& status) override;
    kztypes::AbsoluteTime getTime(uint64_t index, nKZVOLDS100::tStatus& status) override;
    void setTemperature(float temperature, nKZVOLDS100::tStatus& status) override;
    float getTemperature(nKZVOLDS100::tStatus& status) override;
    void setTemperature(float temperature, uint64_t index, nKZVOLDS100::tStatus& status) override;
    float getTemperature(uint64_t index, nKZVOLDS100::tStatus& status) override;
    void setRelayCounts(uint32_t value, uint64_t index, nKZVOLDS100::tStatus& status) override;
    uint32_t getRelayCounts(uint64_t index, nKZVOLDS100::tStatus& status) override;
    void setContact0ResistancesInMilliohms(uint16_t value, uint64_t index,
                                           nKZVOLDS100::tStatus& status) override;
    uint16_t getContact0ResistancesInMilliohms(uint64_t index,
                                               nKZVOLDS100::tStatus& status) override;
    void setContact1ResistancesInMilliohms(uint16_t value, uint64_t index,
                                           nKZVOLDS100::tStatus& status) override;
    uint16_t getContact1ResistancesInMilliohms(uint64_t index,
                                               nKZVOLDS100::tStatus& status) override;
    void setContact2ResistancesInMilliohms(uint16_t value, uint64_t index,
                                           nKZVOLDS100::tStatus& status) override;
    uint16_t getContact2ResistancesInMilliohms(uint64_t index,
                                               nKZVOLDS100::tStatus& status) override;
    void setContact3ResistancesInMilliohms(uint16_t value, uint64_t index,
                                           nKZVOLDS100::tStatus& status) override;
    uint16_t getContact3ResistancesInMilliohms(uint64_t index,
                                               nKZVOLDS100::tStatus& status) override;
    uint32_t getChecksum(nKZVOLDS100::tStatus& status) override;
    uint32_t getChecksum(uint64_t index, nKZVOLDS100::tStatus& status) override;

    // Stamps the version fields, then updates the checksum and commits the map's range.
    void commit(bool force, nKZVOLDS100::tStatus& status) override;

    // The field with this id; any other id is -240035.
    const storagemap::FieldDescriptor* getFieldDescriptor(uint32_t fieldOffset,
                                                          nKZVOLDS100::tStatus& status) override;

    // Whether this layout can read the stored record: -240000 when the record's oldest
    // compatible version is newer than this layout, warning +240000 when the record was written
    // by a newer layout.
    void checkStoredVersion(nKZVOLDS100::tStatus& status);

    // Whether the record in the window can be read as values: its checksum matches, or every
    // byte is erased (0xFF: never written). Anything else, such as a commit that the flash broke
    // off part-way, is -240044.
    void checkStoredRecord(nKZVOLDS100::tStatus& status);

    // Before an update: when the record in the window is torn (checkStoredRecord's -240044),
    // replaces it in the window by an erased one (every byte but the checksum 0xFF), so that the
    // update's commit cannot give a fresh checksum to what a failed commit left behind; true when
    // it did. Other failures of the check are reported in the status.
    bool eraseIfTorn(nKZVOLDS100::tStatus& status);

private:
    template <class T>
    void put(uint32_t field, uint64_t index, const T& value, nKZVOLDS100::tStatus& status);
    template <class T>
    T take(uint32_t field, uint64_t index, nKZVOLDS100::tStatus& status);

    storagemap::CRC32Checksum checksum_;
};

}  // namespace kzhx6_storagemaps
