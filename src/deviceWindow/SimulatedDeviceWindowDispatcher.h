#pragma once

#include <cstdint>

#include "deviceWindow/DeviceWindow.h"
#include "kzRegiTools/WrapperDispatcher.h"
#include "kzvold/tStatus.h"

namespace kzregitools {

// Device windows are registered without a version: a lookup with "_Ver" fails with -240022.
template <>
struct RegistrationTraits<devicewindow::DeviceWindow> {
    static void describe(devicewindow::DeviceWindow& window, RegisteredVersions& versions,
                         nKZVOLDS100::tStatus& status);
};

}  // namespace kzregitools

namespace devicewindow {

// The named device windows of a simulated module. Each operation looks the window up by name
// and runs the window's operation of the same name; a failed lookup is the operation's result.
class SimulatedDeviceWindowDispatcher : public kzregitools::WrapperDispatcher<DeviceWindow> {
public:
    void read(const char* name, uint64_t offset, uint64_t size, uint8_t* out,
              nKZVOLDS100::tStatus& status);
    void write(const char* name, const uint8_t* data, uint64_t offset, uint64_t size,
               nKZVOLDS100::tStatus& status);
    void commit(const char* name, uint64_t offset, uint64_t size, bool force,
                nKZVOLDS100::tStatus& status);
    void refreshAndRead(const char* name, uint64_t offset, uint64_t size, uint8_t* out,
                        nKZVOLDS100::tStatus& status);
    void writeAndCommit(const char* name, const uint8_t* data, uint64_t offset, uint64_t size,
                        bool force, nKZVOLDS100::tStatus& status);
    void refresh(const char* name, uint64_t offset, uint64_t size, nKZVOLDS100::tStatus& status);
    // 0 when the lookup fails.
    uint64_t getSize(const char* name, nKZVOLDS100::tStatus& status);

private:
    // The window, or null with the status set.
    DeviceWindow* lookUp(const char* name, nKZVOLDS100::tStatus& status);
};

}  // namespace devicewindow
