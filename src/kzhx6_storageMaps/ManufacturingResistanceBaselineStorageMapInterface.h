/*
 * Declares the abstract accessors of the resistance-baseline record, each passing errors in and
 * out through a status. Time, temperature and the two version fields have setter and getter pairs,
 * both with and without an element index. Relay counts and the four contact resistances come only
 * in indexed form, one element per relay. The checksum has getters alone.
 */
#pragma once

#include <cstdint>

#include "kzvold/tStatus.h"
#include "storageMap/ValueTypes.h"

namespace kzhx6_storagemaps {

// Named accessors of the resistance-baseline record. index is the element (relay) number; the
// forms without it use element 0. Getters return 0 (an all-zero time or version) when the
// status already holds an error or the read fails; versions come back as their packed word.
class ManufacturingResistanceBaselineStorageMapInterface {
public:
    // The destructor is virtual so that a map deleted through this interface runs the implementing
    // class's destructor.
    virtual ~ManufacturingResistanceBaselineStorageMapInterface() = default;

    virtual void setStorageMapVersion(const kzregitools::Version& version,
                                      nKZVOLDS100::tStatus& status) = 0;
    // Getters hand back the value itself, so a zero result can be either a stored zero or a
    // failure; only the status tells them apart.
    virtual kzregitools::Version getStorageMapVersion(nKZVOLDS100::tStatus& status) = 0;
    virtual void setStorageMapVersion(const kzregitools::Version& version, uint64_t index,
                                      nKZVOLDS100::tStatus& status) = 0;
    virtual kzregitools::Version getStorageMapVersion(uint64_t index,
                                                      nKZVOLDS100::tStatus& status) = 0;
    virtual void setOldestCompatibleStorageMapVersion(const kzregitools::Version& version,
                                                      nKZVOLDS100::tStatus& status) = 0;
    virtual kzregitools::Version getOldestCompatibleStorageMapVersion(
        nKZVOLDS100::tStatus& status) = 0;
    virtual void setOldestCompatibleStorageMapVersion(const kzregitools::Version& version,
                                                      uint64_t index,
                                                      nKZVOLDS100::tStatus& status) = 0;
    virtual kzregitools::Version getOldestCompatibleStorageMapVersion(
        uint64_t index, nKZVOLDS100::tStatus& status) = 0;
    // In the implemented layout, the time fills 16 bytes at offset 8 and the temperature is a
    // float at offset 24, one of each per record.
    virtual void setTime(const kztypes::AbsoluteTime& time, nKZVOLDS100::tStatus& status) = 0;
    virtual kztypes::AbsoluteTime getTime(nKZVOLDS100::tStatus& status) = 0;
    virtual void setTime(const kztypes::AbsoluteTime& time, uint64_t index,
                         nKZVOLDS100::tStatus& status) = 0;
    virtual kztypes::AbsoluteTime getTime(uint64_t index, nKZVOLDS100::tStatus& status) = 0;
    virtual void setTemperature(float temperature, nKZVOLDS100::tStatus& status) = 0;
    virtual float getTemperature(nKZVOLDS100::tStatus& status) = 0;
    virtual void setTemperature(float temperature, uint64_t index,
                                nKZVOLDS100::tStatus& status) = 0;
    virtual float getTemperature(uint64_t index, nKZVOLDS100::tStatus& status) = 0;
    // Counts are 32-bit words, and each relay's count sits directly before its four 16-bit contact
    // resistances.
    virtual void setRelayCounts(uint32_t value, uint64_t index, nKZVOLDS100::tStatus& status) = 0;
    virtual uint32_t getRelayCounts(uint64_t index, nKZVOLDS100::tStatus& status) = 0;
    // Resistances are whole milliohms in 16 bits, so only values from 0 to 65535 milliohms can be
    // stored.
    virtual void setContact0ResistancesInMilliohms(uint16_t value, uint64_t index,
                                                   nKZVOLDS100::tStatus& status) = 0;
    virtual uint16_t getContact0ResistancesInMilliohms(uint64_t index,
                                                       nKZVOLDS100::tStatus& status) = 0;
    virtual void setContact1ResistancesInMilliohms(uint16_t value, uint64_t index,
                                                   nKZVOLDS100::tStatus& status) = 0;
    virtual uint16_t getContact1ResistancesInMilliohms(uint64_t index,
                                                       nKZVOLDS100::tStatus& status) = 0;
    virtual void setContact2ResistancesInMilliohms(uint16_t value, uint64_t index,
                                                   nKZVOLDS100::tStatus& status) = 0;
    virtual uint16_t getContact2ResistancesInMilliohms(uint64_t index,
                                                       nKZVOLDS100::tStatus& status) = 0;
    virtual void setContact3ResistancesInMilliohms(uint16_t value, uint64_t index,
                                                   nKZVOLDS100::tStatus& status) = 0;
    virtual uint16_t getContact3ResistancesInMilliohms(uint64_t index,
                                                       nKZVOLDS100::tStatus& status) = 0;
    // The engine keeps the checksum; there is no setter.
    virtual uint32_t getChecksum(nKZVOLDS100::tStatus& status) = 0;
    virtual uint32_t getChecksum(uint64_t index, nKZVOLDS100::tStatus& status) = 0;
};

}  // namespace kzhx6_storagemaps
