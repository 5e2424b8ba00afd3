/*
 * Declares the storage-map requests as pure virtual calls. Each call names a map by a character
 * pointer plus an explicit length rather than by a terminated string, and reports failure through
 * tStatus. The class inherits iInterfaceProxy and iInterfaceProxy_deviceWindow virtually, so
 * whoever implements this view also provides every device-window request over one shared interface
 * base.
 */
#pragma once

#include <cstdint>

#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy.h"
#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_deviceWindow.h"

namespace kzhx6 {

// The requests on a module's named storage maps; a field is named by its offset in the map.
class iInterfaceProxy_storageMap : public virtual nKZVOLD000::iInterfaceProxy,
                                   public virtual iInterfaceProxy_deviceWindow {
public:
    virtual void commitStorageMap(const char* name, uint32_t nameLength, bool force,
                                  nKZVOLDS100::tStatus& status) = 0;
    virtual uint64_t getStorageMapCount(nKZVOLDS100::tStatus& status) = 0;
    // No buffer length travels with this call.
    virtual void copyStorageMapNames(char* buffer, nKZVOLDS100::tStatus& status) = 0;
    virtual uint64_t getElementCount(const char* name, uint32_t nameLength, uint32_t fieldOffset,
                                     nKZVOLDS100::tStatus& status) = 0;
    virtual uint64_t getElementSize(const char* name, uint32_t nameLength, uint32_t fieldOffset,
                                    nKZVOLDS100::tStatus& status) = 0;
    virtual void refreshStorageMap(const char* name, uint32_t nameLength,
                                   nKZVOLDS100::tStatus& status) = 0;
    // The range is given as a first element and an element count within the field at fieldOffset,
    // with elementSize passed alongside.
    virtual void setRaw(const char* name, uint32_t nameLength, uint32_t fieldOffset,
                        uint64_t firstElement, uint64_t elementCount, const void* data,
                        uint64_t elementSize, nKZVOLDS100::tStatus& status) = 0;
    // Mirrors setRaw, but fills output instead of sending data.
    virtual void getRaw(const char* name, uint32_t nameLength, uint32_t fieldOffset,
                        uint64_t firstElement, uint64_t elementCount, void* output,
                        uint64_t elementSize, nKZVOLDS100::tStatus& status) = 0;
    // After a failed call, status rather than the bool tells what went wrong.
    virtual bool isChecksumValid(const char* name, uint32_t nameLength,
                                 nKZVOLDS100::tStatus& status) = 0;
};

}  // namespace kzhx6
