#pragma once

#include <cstdint>

#include "kzvold/tStatus.h"

namespace devicewindow {

// A byte-addressed range of a module's non-volatile memory seen through a cache: reads come
// from the cache, writes go into it, and nothing reaches the device until a range is
// committed. Offsets and sizes count bytes from the start of the window. Every operation does
// nothing when the status already holds an error and never throws.
class DeviceWindow {
public:
    virtual ~DeviceWindow() = default;

    // size bytes as the cache holds them, loading from the device what it lacks.
    virtual void read(uint64_t offset, uint64_t size, uint8_t* out,
                      nKZVOLDS100::tStatus& status) = 0;
    // Into the cache only.
    virtual void write(const uint8_t* data, uint64_t offset, uint64_t size,
                       nKZVOLDS100::tStatus& status) = 0;
    // The range from the cache to the device: every byte with force, else what changed.
    virtual void commit(uint64_t offset, uint64_t size, bool force,
                        nKZVOLDS100::tStatus& status) = 0;
    virtual void refreshAndRead(uint64_t offset, uint64_t size, uint8_t* out,
                                nKZVOLDS100::tStatus& status) = 0;
    virtual void writeAndCommit(const uint8_t* data, uint64_t offset, uint64_t size, bool force,
                                nKZVOLDS100::tStatus& status) = 0;
    // Reloads the range from the device, dropping uncommitted changes in it.
    virtual void refresh(uint64_t offset, uint64_t size, nKZVOLDS100::tStatus& status) = 0;
    virtual uint64_t getSize() = 0;

protected:
    DeviceWindow() = default;
    DeviceWindow(const DeviceWindow&) = delete;
    DeviceWindow& operator=(const DeviceWindow&) = delete;
};

}  // namespace devicewindow
