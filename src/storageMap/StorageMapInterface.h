#pragma once

#include <cstdint>

#include "kzvold/tStatus.h"
#include "storageMap/FieldDescriptor.h"
#include "storageMap/ValueTypes.h"

namespace storagemap {

// A fixed layout of typed fields over a range of a device window. Fields are named by their
// offset (id); index and count select elements. Typed accessors take arrays of count values
// packed in caller memory; raw accessors take count elements of elementSize bytes each. Every
// operation does nothing when the status already holds an error (results 0 or false, outputs
// untouched) and never throws.
class StorageMapInterface {
public:
    virtual ~StorageMapInterface() = default;

    // The layout version this class implements, and the oldest that can read it.
    virtual const char* getVersionText() = 0;
    virtual const char* getOldestCompatibleVersionText() = 0;

    // Updates the checksum, then commits the map's range of the window.
    virtual void commit(bool force, nKZVOLDS100::tStatus& status) = 0;
    // Reloads the map's range from the device, dropping uncommitted changes.
    virtual void refresh(nKZVOLDS100::tStatus& status) = 0;

    virtual uint64_t getElementCount(uint32_t fieldOffset, nKZVOLDS100::tStatus& status) = 0;
    virtual uint64_t getElementSize(uint32_t fieldOffset, nKZVOLDS100::tStatus& status) = 0;

    virtual void setRaw(uint32_t fieldOffset, uint64_t index, uint64_t count, const void* data,
                        uint64_t elementSize, nKZVOLDS100::tStatus& status) = 0;
    virtual void getRaw(uint32_t fieldOffset, uint64_t index, uint64_t count, void* out,
                        uint64_t elementSize, nKZVOLDS100::tStatus& status) = 0;

    // Setters by type code: 9, 14, 12, 13, 4, 6, 2, 7, 11, 8, 0, 5, 1, 3, 10.
    virtual void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const uint8_t* values,
                     nKZVOLDS100::tStatus& status) = 0;
    virtual void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const uint16_t* values,
                     nKZVOLDS100::tStatus& status) = 0;
    virtual void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const uint32_t* values,
                     nKZVOLDS100::tStatus& status) = 0;
    virtual void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const uint64_t* values,
                     nKZVOLDS100::tStatus& status) = 0;
    virtual void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const int8_t* values,
                     nKZVOLDS100::tStatus& status) = 0;
    virtual void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const int16_t* values,
                     nKZVOLDS100::tStatus& status) = 0;
    virtual void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const int32_t* values,
                     nKZVOLDS100::tStatus& status) = 0;
    virtual void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const int64_t* values,
                     nKZVOLDS100::tStatus& status) = 0;
    virtual void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const char32_t* values,
                     nKZVOLDS100::tStatus& status) = 0;
    virtual void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const Time* values,
                     nKZVOLDS100::tStatus& status) = 0;
    virtual void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const bool* values,
                     nKZVOLDS100::tStatus& status) = 0;
    virtual void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const Version* values,
                     nKZVOLDS100::tStatus& status) = 0;
    virtual void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const Text* values,
                     nKZVOLDS100::tStatus& status) = 0;
    virtual void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const float* values,
                     nKZVOLDS100::tStatus& status) = 0;
    virtual void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const double* values,
                     nKZVOLDS100::tStatus& status) = 0;

    // Getters in the same order.
    virtual void get(uint32_t fieldOffset, uint64_t index, uint64_t count, uint8_t* values,
                     nKZVOLDS100::tStatus& status) = 0;
    virtual void get(uint32_t fieldOffset, uint64_t index, uint64_t count, uint16_t* values,
                     nKZVOLDS100::tStatus& status) = 0;
    virtual void get(uint32_t fieldOffset, uint64_t index, uint64_t count, uint32_t* values,
                     nKZVOLDS100::tStatus& status) = 0;
    virtual void get(uint32_t fieldOffset, uint64_t index, uint64_t count, uint64_t* values,
                     nKZVOLDS100::tStatus& status) = 0;
    virtual void get(uint32_t fieldOffset, uint64_t index, uint64_t count, int8_t* values,
                     nKZVOLDS100::tStatus& status) = 0;
    virtual void get(uint32_t fieldOffset, uint64_t index, uint64_t count, int16_t* values,
                     nKZVOLDS100::tStatus& status) = 0;
    virtual void get(uint32_t fieldOffset, uint64_t index, uint64_t count, int32_t* values,
                     nKZVOLDS100::tStatus& status) = 0;
    virtual void get(uint32_t fieldOffset, uint64_t index, uint64_t count, int64_t* values,
                     nKZVOLDS100::tStatus& status) = 0;
    virtual void get(uint32_t fieldOffset, uint64_t index, uint64_t count, char32_t* values,
                     nKZVOLDS100::tStatus& status) = 0;
    virtual void get(uint32_t fieldOffset, uint64_t index, uint64_t count, Time* values,
                     nKZVOLDS100::tStatus& status) = 0;
    virtual void get(uint32_t fieldOffset, uint64_t index, uint64_t count, bool* values,
                     nKZVOLDS100::tStatus& status) = 0;
    virtual void get(uint32_t fieldOffset, uint64_t index, uint64_t count, Version* values,
                     nKZVOLDS100::tStatus& status) = 0;
    virtual void get(uint32_t fieldOffset, uint64_t index, uint64_t count, Text* values,
                     nKZVOLDS100::tStatus& status) = 0;
    virtual void get(uint32_t fieldOffset, uint64_t index, uint64_t count, float* values,
                     nKZVOLDS100::tStatus& status) = 0;
    virtual void get(uint32_t fieldOffset, uint64_t index, uint64_t count, double* values,
                     nKZVOLDS100::tStatus& status) = 0;

    virtual bool isChecksumValid(nKZVOLDS100::tStatus& status) = 0;

    // The field with this id; an unknown id is an error.
    virtual const FieldDescriptor* getFieldDescriptor(uint32_t fieldOffset,
                                                      nKZVOLDS100::tStatus& status) = 0;
};

}  // namespace storagemap
