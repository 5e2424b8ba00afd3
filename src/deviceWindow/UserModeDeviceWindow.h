#pragma once

#include <cstdint>

#include "atut/RecursiveMutex.h"
#include "deviceWindow/HeapArray.h"
#include "deviceWindow/UserModeDeviceWindowInterface.h"
#include "kzhtl/vold/Allocator.h"
#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_deviceWindow.h"

namespace devicewindow {

// The named window of a real module, reached through the driver's device-window requests. The
// whole window is cached in process memory on first access; reads and writes are then served
// from the cache and only commit, refresh and stageRange go to the driver.
//
// The cache never holds bytes that did not come from the device or from this process's
// writes: a failed load leaves it empty (loaded again on the next access), and a range whose
// commit or refresh failed is reloaded from the driver, or the whole cache dropped when that
// fails too.
class UserModeDeviceWindow : public UserModeDeviceWindowInterface {
public:
    // Asks the driver for the window's size (0 when that fails); no other request until the
    // first access. Failures of the name copy or the lock go to the status.
    UserModeDeviceWindow(kzhx6::iInterfaceProxy_deviceWindow* proxy, const char* name,
                         nKZVOLDS100::tStatus& status);
    ~UserModeDeviceWindow() override;

    void read(uint64_t offset, uint64_t size, uint8_t* out, nKZVOLDS100::tStatus& status) override;
    void write(const uint8_t* data, uint64_t offset, uint64_t size,
               nKZVOLDS100::tStatus& status) override;
    void commit(uint64_t offset, uint64_t size, bool force, nKZVOLDS100::tStatus& status) override;
    // Not supported: -52002.
    void refreshAndRead(uint64_t offset, uint64_t size, uint8_t* out,
                        nKZVOLDS100::tStatus& status) override;
    void writeAndCommit(const uint8_t* data, uint64_t offset, uint64_t size, bool force,
                        nKZVOLDS100::tStatus& status) override;
    void refresh(uint64_t offset, uint64_t size, nKZVOLDS100::tStatus& status) override;
    uint64_t getSize() override { return size_; }
    void stageRange(uint64_t offset, uint64_t size, nKZVOLDS100::tStatus& status) override;

private:
    // -52005 for a null pointer or a range beyond the window.
    bool checkAccess(bool pointerGiven, uint64_t offset, uint64_t size,
                     nKZVOLDS100::tStatus& status) const;
    // Loads the whole window when the cache is empty; true when this call attempted it.
    bool ensureLoaded(nKZVOLDS100::tStatus& status);
    // Reads the range from the driver into the cache; drops the cache when that fails.
    void reloadRange(uint64_t offset, uint64_t size, nKZVOLDS100::tStatus& status);
    uint32_t nameLength(nKZVOLDS100::tStatus& status) const;

    kzhx6::iInterfaceProxy_deviceWindow* proxy_;
    kzhtl::vold::String name_;
    uint64_t base_ = 0;
    uint64_t size_ = 0;
    HeapArray<uint8_t> cache_;  // the whole window once loaded; empty means not loaded
    atut::RecursiveMutex lock_;
};

}  // namespace devicewindow
