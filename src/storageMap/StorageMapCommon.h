#pragma once

#include <boost/core/noncopyable.hpp>
#include <cstdint>

#include "deviceWindow/DeviceWindow.h"
#include "storageMap/ChecksumInterface.h"
#include "storageMap/ElementTransfer.h"
#include "storageMap/StorageMapInterface.h"

namespace storagemap {

// The engine of every storage map: finds and checks fields, converts byte order, reads and
// writes elements through the window's cache, keeps the checksum and commits the map's range.
// A map holds no data of its own; building or destroying one makes no device access. A
// concrete map supplies getFieldDescriptor.
//
// A setter that fails part-way reloads from the device the elements it had already written,
// so a failed call never leaves values behind for a later commit.
class StorageMapCommon : public StorageMapInterface, private boost::noncopyable {
public:
    const char* getVersionText() override { return versionText_; }
    const char* getOldestCompatibleVersionText() override { return oldestCompatibleVersionText_; }

    void commit(bool force, nKZVOLDS100::tStatus& status) override;
    void refresh(nKZVOLDS100::tStatus& status) override;

    uint64_t getElementCount(uint32_t fieldOffset, nKZVOLDS100::tStatus& status) override;
    uint64_t getElementSize(uint32_t fieldOffset, nKZVOLDS100::tStatus& status) override;

    void setRaw(uint32_t fieldOffset, uint64_t index, uint64_t count, const void* data,
                uint64_t elementSize, nKZVOLDS100::tStatus& status) override;
    void getRaw(uint32_t fieldOffset, uint64_t index, uint64_t count, void* out,
                uint64_t elementSize, nKZVOLDS100::tStatus& status) override;

    void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const uint8_t* values,
             nKZVOLDS100::tStatus& status) override;
    void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const uint16_t* values,
             nKZVOLDS100::tStatus& status) override;
    void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const uint32_t* values,
             nKZVOLDS100::tStatus& status) override;
    void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const uint64_t* values,
             nKZVOLDS100::tStatus& status) override;
    void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const int8_t* values,
             nKZVOLDS100::tStatus& status) override;
    void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const int16_t* values,
             nKZVOLDS100::tStatus& status) override;
    void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const int32_t* values,
             nKZVOLDS100::tStatus& status) override;
    void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const int64_t* values,
             nKZVOLDS100::tStatus& status) override;
    void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const char32_t* values,
             nKZVOLDS100::tStatus& status) override;
    void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const Time* values,
             nKZVOLDS100::tStatus& status) override;
    void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const bool* values,
             nKZVOLDS100::tStatus& status) override;
    void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const Version* values,
             nKZVOLDS100::tStatus& status) override;
    void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const Text* values,
             nKZVOLDS100::tStatus& status) override;
    void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const float* values,
             nKZVOLDS100::tStatus& status) override;
    void set(uint32_t fieldOffset, uint64_t index, uint64_t count, const double* values,
             nKZVOLDS100::tStatus& status) override;

    void get(uint32_t fieldOffset, uint64_t index, uint64_t count, uint8_t* values,
             nKZVOLDS100::tStatus& status) override;
    void get(uint32_t fieldOffset, uint64_t index, uint64_t count, uint16_t* values,
             nKZVOLDS100::tStatus& status) override;
    void get(uint32_t fieldOffset, uint64_t index, uint64_t count, uint32_t* values,
             nKZVOLDS100::tStatus& status) override;
    void get(uint32_t fieldOffset, uint64_t index, uint64_t count, uint64_t* values,
             nKZVOLDS100::tStatus& status) override;
    void get(uint32_t fieldOffset, uint64_t index, uint64_t count, int8_t* values,
             nKZVOLDS100::tStatus& status) override;
    void get(uint32_t fieldOffset, uint64_t index, uint64_t count, int16_t* values,
             nKZVOLDS100::tStatus& status) override;
    void get(uint32_t fieldOffset, uint64_t index, uint64_t count, int32_t* values,
             nKZVOLDS100::tStatus& status) override;
    void get(uint32_t fieldOffset, uint64_t index, uint64_t count, int64_t* values,
             nKZVOLDS100::tStatus& status) override;
    void get(uint32_t fieldOffset, uint64_t index, uint64_t count, char32_t* values,
             nKZVOLDS100::tStatus& status) override;
    void get(uint32_t fieldOffset, uint64_t index, uint64_t count, Time* values,
             nKZVOLDS100::tStatus& status) override;
    void get(uint32_t fieldOffset, uint64_t index, uint64_t count, bool* values,
             nKZVOLDS100::tStatus& status) override;
    void get(uint32_t fieldOffset, uint64_t index, uint64_t count, Version* values,
             nKZVOLDS100::tStatus& status) override;
    void get(uint32_t fieldOffset, uint64_t index, uint64_t count, Text* values,
             nKZVOLDS100::tStatus& status) override;
    void get(uint32_t fieldOffset, uint64_t index, uint64_t count, float* values,
             nKZVOLDS100::tStatus& status) override;
    void get(uint32_t fieldOffset, uint64_t index, uint64_t count, double* values,
             nKZVOLDS100::tStatus& status) override;

    // Whether the stored checksum equals the one computed over the map; -240044 for a map
    // without checksum.
    bool isChecksumValid(nKZVOLDS100::tStatus& status) override;

    // Computes the checksum over the map and stores it in the checksum field (cache only).
    void updateChecksum(nKZVOLDS100::tStatus& status);

    uint64_t getBase() const { return base_; }
    uint64_t getMapSize() const { return size_; }
    devicewindow::DeviceWindow* getWindow() const { return window_; }

protected:
    // Stores the values only; the window is not owned and must outlive the map. bigEndian 1
    // stores every element except text with its bytes reversed.
    StorageMapCommon(const char* versionText, const char* oldestCompatibleVersionText,
                     int32_t bigEndian, uint64_t base, uint64_t size, ChecksumInterface* checksum,
                     const FieldDescriptor* checksumField, devicewindow::DeviceWindow* window);

private:
    // The checks that raw and typed access share: window, field, pointer, index range.
    const FieldDescriptor* checkFieldAccess(uint32_t fieldOffset, uint64_t index, uint64_t count,
                                            const void* pointer, nKZVOLDS100::tStatus& status);
    // The field for a raw or typed access, or null with the status set.
    const FieldDescriptor* checkRawAccess(uint32_t fieldOffset, uint64_t index, uint64_t count,
                                          const void* pointer, uint64_t elementSize, bool setter,
                                          nKZVOLDS100::tStatus& status);
    const FieldDescriptor* checkTypedAccess(uint32_t fieldOffset, uint64_t index, uint64_t count,
                                            const void* pointer, uint32_t type, bool setter,
                                            nKZVOLDS100::tStatus& status);
    bool isChecksumField(const FieldDescriptor& field) const;
    bool hasWindow(nKZVOLDS100::tStatus& status) const;

    // Elements [index, index + count) of the field; convert applies the byte-order rules.
    void writeElements(const FieldDescriptor& field, uint64_t index, uint64_t count,
                       const ElementSource& source, bool convert, nKZVOLDS100::tStatus& status);
    void readElements(const FieldDescriptor& field, uint64_t index, uint64_t count,
                      ElementSink& sink, bool convert, nKZVOLDS100::tStatus& status);
    // Takes the device's bytes back into the cache for elements a failed setter wrote.
    void reloadElements(const FieldDescriptor& field, uint64_t index, uint64_t count,
                        nKZVOLDS100::tStatus& status);
    uint64_t elementOffset(const FieldDescriptor& field, uint64_t element) const {
        return base_ + field.offset + element * field.stride;
    }
    void toStorage(const FieldDescriptor& field, uint8_t* element) const;
    void fromStorage(const FieldDescriptor& field, uint8_t* element) const;

    uint32_t computeChecksum(nKZVOLDS100::tStatus& status);

    template <class T>
    void setTyped(uint32_t fieldOffset, uint64_t index, uint64_t count, const T* values,
                  nKZVOLDS100::tStatus& status);
    template <class T>
    void getTyped(uint32_t fieldOffset, uint64_t index, uint64_t count, T* values,
                  nKZVOLDS100::tStatus& status);

    int32_t bigEndian_;
    uint64_t base_;
    uint64_t size_;
    ChecksumInterface* checksum_;
    const FieldDescriptor* checksumField_;
    devicewindow::DeviceWindow* window_;
    const char* versionText_;
    const char* oldestCompatibleVersionText_;
};

}  // namespace storagemap
