#pragma once

#include <cstdint>

#include "deviceWindow/DeviceWindow.h"

namespace devicewindow {

// A window that the kernel driver keeps by name.
class UserModeDeviceWindowInterface : public DeviceWindow {
public:
    // Hands the cached bytes of the range to the driver's copy of the window without
    // committing them.
    virtual void stageRange(uint64_t offset, uint64_t size, nKZVOLDS100::tStatus& status) = 0;
};

}  // namespace devicewindow
