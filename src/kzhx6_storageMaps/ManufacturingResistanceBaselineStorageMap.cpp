/*
 * Implements the resistance-baseline map over the StorageMapCommon engine. The constructor gives
 * the engine the version texts, the 16384-byte size, checksum_ and the layout's checksum field.
 * Each typed accessor then goes through put and take, which move one element of a field, chosen by
 * id and element index, through the engine's set and get. commit stamps both version fields before
 * the engine's own commit. checkStoredVersion and checkStoredRecord judge what the window already
 * holds, and eraseIfTorn builds on checkStoredRecord.
 */
#include "kzhx6_storageMaps/ManufacturingResistanceBaselineStorageMap.h"

#include <algorithm>

#include "deviceWindow/HeapArray.h"
#include "kzRegiTools/StatusCodes.h"
#include "kzhx6_storageMaps/StorageMapLayouts.h"

namespace kzhx6_storagemaps {

using kzregitools::Version;
using kztypes::AbsoluteTime;
using nKZVOLDS100::tStatus;
using Map = ManufacturingResistanceBaselineStorageMap;

// The checksum field is looked up in the layout table by its id, 16380, which is the record's last
// four bytes.
Map::ManufacturingResistanceBaselineStorageMap(uint64_t baseOffset,
                                               devicewindow::DeviceWindow* window)
    : storagemap::StorageMapCommon(
          kVersionText, kOldestCompatibleVersionText, 0, baseOffset, kSize, &checksum_,
          layout::kManufacturingResistanceBaseline.find(kChecksum), window) {}

// Writes a single element (count 1) of the field, at the given element index, from value's bytes;
// the engine's set does the work and reports through status.
template <class T>
void Map::put(uint32_t field, uint64_t index, const T& value, tStatus& status) {
    set(field, index, 1, &value, status);
}

template <class T>
T Map::take(uint32_t field, uint64_t index, tStatus& status) {
    T value{};
    get(field, index, 1, &value, status);
    // Any error in status, including one already held before the call, yields a zero-initialised T
    // instead of whatever get left in value.
    return status.isError() ? T{} : value;
}

const storagemap::FieldDescriptor* Map::getFieldDescriptor(uint32_t fieldOffset, tStatus& status) {
    if (status.isError()) {
        return nullptr;
    }
    const storagemap::FieldDescriptor* field =
        layout::kManufacturingResistanceBaseline.find(fieldOffset);
    // Ids are the field offsets from the layout table, so 36 names contact0ResistancesInMilliohms;
    // an id that the table does not find yields null and kFieldNotFound.
    if (field == nullptr) {
        KZVOLD_SET_STATUS(status, kzregitools::kFieldNotFound);
    }
    return field;
}

void Map::commit(bool force, tStatus& status) {
    Version version;
    Version oldestCompatible;
    Version::parse(version, getVersionText(), status);
    Version::parse(oldestCompatible, getOldestCompatibleVersionText(), status);
    // Stamping before the engine's commit lets the checksum that commit computes cover both
    // version words; both are written to element 0.
    put(kStorageMapVersion, 0, version, status);
    put(kOldestCompatibleStorageMapVersion, 0, oldestCompatible, status);
    storagemap::StorageMapCommon::commit(force, status);
}

void Map::checkStoredVersion(tStatus& status) {
    Version reader;
    Version::parse(reader, getVersionText(), status);
    const Version stored = getStorageMapVersion(status);
    const Version oldestCompatible = getOldestCompatibleStorageMapVersion(status);
    if (status.isError()) {
        return;
    }
    // This test comes first, so a record that is both incompatible and newer reports -240000
    // rather than the +240000 warning. A record whose versions equal the reader's sets nothing.
    if (reader < oldestCompatible) {
        KZVOLD_SET_STATUS(status, kzregitools::kVersionIncompatible);
    } else if (reader < stored) {
        KZVOLD_SET_STATUS(status, kzregitools::kVersionNewerThanObject);
    }
}

void Map::checkStoredRecord(tStatus& status) {
    const bool valid = isChecksumValid(status);
    if (status.isError() || valid) {
        return;
    }
    devicewindow::HeapArray<uint8_t> bytes(kSize, status);
    if (bytes.data() != nullptr) {
        getWindow()->read(getBase(), kSize, bytes.data(), status);
    }
    if (status.isError()) {
        return;
    }
    const auto erased = [](uint8_t byte) { return byte == 0xFF; };
    // All 16384 bytes, including the checksum's four, must be 0xFF for a never-written record. A
    // single other byte, such as a 0x00 left by a commit that broke off, turns the mismatch into
    // -240044.
    if (!std::all_of(bytes.data(), bytes.data() + kSize, erased)) {
        KZVOLD_SET_STATUS(status, kzregitools::kNoChecksum);
    }
}

bool Map::eraseIfTorn(tStatus& status) {
    if (status.isError()) {
        return false;
    }
    // A separate status keeps the expected kNoChecksum out of the caller's status. Any other
    // outcome of the check, success included, is merged in and means nothing was erased.
    tStatus check;
    checkStoredRecord(check);
    if (check.code != kzregitools::kNoChecksum) {
        status.merge(check);
        return false;
    }
    // 16384 − 4 = 16380 bytes: everything up to the stored CRC-32, whose four bytes are left as
    // they are.
    constexpr uint64_t kCovered = kSize - sizeof(uint32_t);
    devicewindow::HeapArray<uint8_t> erased(kCovered, status);
    if (erased.data() == nullptr) {
        return false;
    }
    std::fill(erased.data(), erased.data() + kCovered, uint8_t{0xFF});
    // The erased bytes go to the window; the result is true only when that write left no error in
    // status.
    getWindow()->write(erased.data(), getBase(), kCovered, status);
    return !status.isError();
}

void Map::setStorageMapVersion(const Version& version, tStatus& status) {
    put(kStorageMapVersion, 0, version, status);
}

Version Map::getStorageMapVersion(tStatus& status) {
    return take<Version>(kStorageMapVersion, 0, status);
}

void Map::setStorageMapVersion(const Version& version, uint64_t index, tStatus& status) {
    put(kStorageMapVersion, index, version, status);
}

Version Map::getStorageMapVersion(uint64_t index, tStatus& status) {
    return take<Version>(kStorageMapVersion, index, status);
}

void Map::setOldestCompatibleStorageMapVersion(const Version& version, tStatus& status) {
    put(kOldestCompatibleStorageMapVersion, 0, version, status);
}

Version Map::getOldestCompatibleStorageMapVersion(tStatus& status) {
    return take<Version>(kOldestCompatibleStorageMapVersion, 0, status);
}

void Map::setOldestCompatibleStorageMapVersion(const Version& version, uint64_t index,
                                               tStatus& status) {
    put(kOldestCompatibleStorageMapVersion, index, version, status);
}

Version Map::getOldestCompatibleStorageMapVersion(uint64_t index, tStatus& status) {
    return take<Version>(kOldestCompatibleStorageMapVersion, index, status);
}

void Map::setTime(const AbsoluteTime& time, tStatus& status) {
    put(kTime, 0, time, status);
}

AbsoluteTime Map::getTime(tStatus& status) {
    return take<AbsoluteTime>(kTime, 0, status);
}

void Map::setTime(const AbsoluteTime& time, uint64_t index, tStatus& status) {
    put(kTime, index, time, status);
}

AbsoluteTime Map::getTime(uint64_t index, tStatus& status) {
    return take<AbsoluteTime>(kTime, index, status);
}

void Map::setTemperature(float temperature, tStatus& status) {
    put(kTemperature, 0, temperature, status);
}

float Map::getTemperature(tStatus& status) {
    return take<float>(kTemperature, 0, status);
}

void Map::setTemperature(float temperature, uint64_t index, tStatus& status) {
    put(kTemperature, index, temperature, status);
}

float Map::getTemperature(uint64_t index, tStatus& status) {
    return take<float>(kTemperature, index, status);
}

// The relay index runs from 0 to 1023, and elements are 12 bytes apart. Relay 5's count therefore
// lies at 32 + 5 × 12 = 92, and its contact 0 resistance at 36 + 60 = 96.
void Map::setRelayCounts(uint32_t value, uint64_t index, tStatus& status) {
    put(kRelayCounts, index, value, status);
}

uint32_t Map::getRelayCounts(uint64_t index, tStatus& status) {
    return take<uint32_t>(kRelayCounts, index, status);
}

void Map::setContact0ResistancesInMilliohms(uint16_t value, uint64_t index, tStatus& status) {
    put(kContact0ResistancesInMilliohms, index, value, status);
}

uint16_t Map::getContact0ResistancesInMilliohms(uint64_t index, tStatus& status) {
    return take<uint16_t>(kContact0ResistancesInMilliohms, index, status);
}

void Map::setContact1ResistancesInMilliohms(uint16_t value, uint64_t index, tStatus& status) {
    put(kContact1ResistancesInMilliohms, index, value, status);
}

uint16_t Map::getContact1ResistancesInMilliohms(uint64_t index, tStatus& status) {
    return take<uint16_t>(kContact1ResistancesInMilliohms, index, status);
}

void Map::setContact2ResistancesInMilliohms(uint16_t value, uint64_t index, tStatus& status) {
    put(kContact2ResistancesInMilliohms, index, value, status);
}

uint16_t Map::getContact2ResistancesInMilliohms(uint64_t index, tStatus& status) {
    return take<uint16_t>(kContact2ResistancesInMilliohms, index, status);
}

void Map::setContact3ResistancesInMilliohms(uint16_t value, uint64_t index, tStatus& status) {
    put(kContact3ResistancesInMilliohms, index, value, status);
}

uint16_t Map::getContact3ResistancesInMilliohms(uint64_t index, tStatus& status) {
    return take<uint16_t>(kContact3ResistancesInMilliohms, index, status);
}

// Reads the word at bytes 16380 to 16383 as it stands in the window; after a torn commit it need
// not match the rest of the record.
uint32_t Map::getChecksum(tStatus& status) {
    return take<uint32_t>(kChecksum, 0, status);
}

uint32_t Map::getChecksum(uint64_t index, tStatus& status) {
    return take<uint32_t>(kChecksum, index, status);
}

}  // namespace kzhx6_storagemaps
