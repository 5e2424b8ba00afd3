#pragma once

#include <cstdint>

#include "deviceWindow/SimulatedDeviceWindowDispatcher.h"
#include "kzRegiTools/SimulatedInterfaceProxy.h"
#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_deviceWindow.h"

namespace devicewindow {

// The device-window requests of a simulated module, answered by a dispatcher of registered
// windows. A request uses its name up to the terminating zero and ignores the length. The
// dispatcher is not owned and must outlive the proxy; it is only used by requests, so a
// composite may hand over one of its own members that is not built yet.
class SimulatedInterfaceProxy_deviceWindow : public virtual kzregitools::SimulatedInterfaceProxy,
                                             public virtual kzhx6::iInterfaceProxy_deviceWindow {
public:
    explicit SimulatedInterfaceProxy_deviceWindow(SimulatedDeviceWindowDispatcher* windows)
        : windows_(windows) {}

    void commitWindow(const char* name, uint32_t nameLength, uint64_t offset, uint64_t size,
                      bool force, nKZVOLDS100::tStatus& status) override;
    uint64_t getWindowCount(nKZVOLDS100::tStatus& status) override;
    void copyWindowNames(char* buffer, nKZVOLDS100::tStatus& status) override;
    uint64_t getWindowSize(const char* name, uint32_t nameLength,
                           nKZVOLDS100::tStatus& status) override;
    void writeRange(const char* name, uint32_t nameLength, const void* data, uint64_t offset,
                    uint64_t size, bool force, nKZVOLDS100::tStatus& status) override;
    void refreshAndReadRange(const char* name, uint32_t nameLength, uint64_t offset, uint64_t size,
                             void* output, nKZVOLDS100::tStatus& status) override;
    void writeCachedRange(const char* name, uint32_t nameLength, const void* data, uint64_t offset,
                          uint64_t size, nKZVOLDS100::tStatus& status) override;
    void readRange(const char* name, uint32_t nameLength, uint64_t offset, uint64_t size,
                   void* output, nKZVOLDS100::tStatus& status) override;
    void refreshRange(const char* name, uint32_t nameLength, uint64_t offset, uint64_t size,
                      nKZVOLDS100::tStatus& status) override;

private:
    SimulatedDeviceWindowDispatcher* windows_;
};

}  // namespace devicewindow
