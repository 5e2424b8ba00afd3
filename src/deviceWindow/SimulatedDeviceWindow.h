/*
 * Declares a device window that needs no hardware: a MemoryWindow caches and tracks bytes over a
 * MemoryAccessor that serves as the device memory, and the public operations reach the window only
 * through the forwarders.
 */
#pragma once

#include <cstdint>

#include "deviceWindow/DeviceWindow.h"
#include "deviceWindow/memoryWindow/MemoryAccessor.h"
#include "deviceWindow/memoryWindow/MemoryWindow.h"

namespace devicewindow {

// The window of a simulated module: a memory window over a heap block that starts erased.
class SimulatedDeviceWindow : public DeviceWindow {
public:
    SimulatedDeviceWindow(uint64_t size, nKZVOLDS100::tStatus& status);

    void read(uint64_t offset, uint64_t size, uint8_t* out, nKZVOLDS100::tStatus& status) override;
    void write(const uint8_t* data, uint64_t offset, uint64_t size,
               nKZVOLDS100::tStatus& status) override;
    void commit(uint64_t offset, uint64_t size, bool force, nKZVOLDS100::tStatus& status) override;
    void refreshAndRead(uint64_t offset, uint64_t size, uint8_t* out,
                        nKZVOLDS100::tStatus& status) override;
    void writeAndCommit(const uint8_t* data, uint64_t offset, uint64_t size, bool force,
                        nKZVOLDS100::tStatus& status) override;
    void refresh(uint64_t offset, uint64_t size, nKZVOLDS100::tStatus& status) override;
    uint64_t getSize() override { return window_.getSize(); }

private:
    // Must stay declared before window_, because members are built in declaration order and the
    // window's constructor reads this accessor's size.
    MemoryAccessor accessor_;
    MemoryWindow window_;
};

}  // namespace devicewindow
