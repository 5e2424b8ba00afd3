#pragma once

#include <cstdint>

#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy.h"

namespace kzhx6 {

// The requests on a module's named device windows; a window is named by a text and its length.
class iInterfaceProxy_deviceWindow : public virtual nKZVOLD000::iInterfaceProxy {
public:
    virtual void commitWindow(const char* name, uint32_t nameLength, uint64_t offset, uint64_t size,
                              bool force, nKZVOLDS100::tStatus& status) = 0;
    virtual uint64_t getWindowCount(nKZVOLDS100::tStatus& status) = 0;
    virtual void copyWindowNames(char* buffer, nKZVOLDS100::tStatus& status) = 0;
    virtual uint64_t getWindowSize(const char* name, uint32_t nameLength,
                                   nKZVOLDS100::tStatus& status) = 0;
    // Writes into the driver's window and commits there.
    virtual void writeRange(const char* name, uint32_t nameLength, const void* data,
                            uint64_t offset, uint64_t size, bool force,
                            nKZVOLDS100::tStatus& status) = 0;
    virtual void refreshAndReadRange(const char* name, uint32_t nameLength, uint64_t offset,
                                     uint64_t size, void* output, nKZVOLDS100::tStatus& status) = 0;
    // The driver's window takes the bytes into its cache without committing them.
    virtual void writeCachedRange(const char* name, uint32_t nameLength, const void* data,
                                  uint64_t offset, uint64_t size, nKZVOLDS100::tStatus& status) = 0;
    virtual void readRange(const char* name, uint32_t nameLength, uint64_t offset, uint64_t size,
                           void* output, nKZVOLDS100::tStatus& status) = 0;
    virtual void refreshRange(const char* name, uint32_t nameLength, uint64_t offset, uint64_t size,
                              nKZVOLDS100::tStatus& status) = 0;
};

}  // namespace kzhx6
