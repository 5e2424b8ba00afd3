#pragma once

#include <cstdint>

#include <boost/core/noncopyable.hpp>

#include "deviceWindow/SimulatedDeviceWindowDispatcher.h"
#include "kzRegiTools/SimulatedInterfaceProxy.h"
#include "deviceWindow/SimulatedInterfaceProxy_deviceWindow.h"
#include "storageMap/SimulatedStorageMapDispatcher.h"
#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_storageMap.h"

namespace storagemap {

// The storage-map requests of a simulated module, answered by a dispatcher of registered maps
// (not owned; only used by requests). A request uses its name up to the terminating zero and
// ignores the length. Standing alone, the proxy serves its device-window requests from an
// empty dispatcher of its own; in a composite, the most derived class gives the shared
// device-window base the composite's dispatcher instead.
class SimulatedInterfaceProxy_storageMap
    : public virtual devicewindow::SimulatedInterfaceProxy_deviceWindow,
      public virtual kzregitools::SimulatedInterfaceProxy,
      public virtual kzhx6::iInterfaceProxy_storageMap,
      private boost::noncopyable {
public:
    explicit SimulatedInterfaceProxy_storageMap(SimulatedStorageMapDispatcher* maps)
        : devicewindow::SimulatedInterfaceProxy_deviceWindow(&ownWindows_), maps_(maps) {}

    void commitStorageMap(const char* name, uint32_t nameLength, bool force,
                          nKZVOLDS100::tStatus& status) override;
    uint64_t getStorageMapCount(nKZVOLDS100::tStatus& status) override;
    void copyStorageMapNames(char* buffer, nKZVOLDS100::tStatus& status) override;
    uint64_t getElementCount(const char* name, uint32_t nameLength, uint32_t fieldOffset,
                             nKZVOLDS100::tStatus& status) override;
    uint64_t getElementSize(const char* name, uint32_t nameLength, uint32_t fieldOffset,
                            nKZVOLDS100::tStatus& status) override;
    void refreshStorageMap(const char* name, uint32_t nameLength,
                           nKZVOLDS100::tStatus& status) override;
    void setRaw(const char* name, uint32_t nameLength, uint32_t fieldOffset, uint64_t firstElement,
                uint64_t elementCount, const void* data, uint64_t elementSize,
                nKZVOLDS100::tStatus& status) override;
    void getRaw(const char* name, uint32_t nameLength, uint32_t fieldOffset, uint64_t firstElement,
                uint64_t elementCount, void* output, uint64_t elementSize,
                nKZVOLDS100::tStatus& status) override;
    bool isChecksumValid(const char* name, uint32_t nameLength,
                         nKZVOLDS100::tStatus& status) override;

private:
    SimulatedStorageMapDispatcher* maps_;
    devicewindow::SimulatedDeviceWindowDispatcher ownWindows_;
};

}  // namespace storagemap
