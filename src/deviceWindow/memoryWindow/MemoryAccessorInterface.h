#pragma once

#include <cstdint>

#include "kzvold/tStatus.h"

namespace devicewindow {

// The memory behind a MemoryWindow. The begin and end operations bracket a group of reads or
// writes, where a device-backed accessor may open and close a transaction.
class MemoryAccessorInterface {
public:
    virtual ~MemoryAccessorInterface() = default;

    virtual void beginRead(nKZVOLDS100::tStatus& status) = 0;
    virtual void beginWrite(nKZVOLDS100::tStatus& status) = 0;
    virtual void endRead(nKZVOLDS100::tStatus& status) = 0;
    virtual void endWrite(nKZVOLDS100::tStatus& status) = 0;
    // The window checks ranges before it calls these.
    virtual void read(uint64_t offset, uint64_t size, uint8_t* out,
                      nKZVOLDS100::tStatus& status) = 0;
    virtual void write(const uint8_t* data, uint64_t offset, uint64_t size,
                       nKZVOLDS100::tStatus& status) = 0;
    virtual uint64_t getSize() = 0;

protected:
    MemoryAccessorInterface() = default;
    MemoryAccessorInterface(const MemoryAccessorInterface&) = delete;
    MemoryAccessorInterface& operator=(const MemoryAccessorInterface&) = delete;
};

}  // namespace devicewindow
