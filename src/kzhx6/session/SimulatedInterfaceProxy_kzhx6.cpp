#include "kzhx6/session/SimulatedInterfaceProxy_kzhx6.h"

namespace kzhx6_driversharedsource {

namespace {

constexpr uint32_t kNoContact = 4095;

}  // namespace

// The dispatchers are members that are built after the bases; the window and map proxies only
// keep their addresses until a request arrives.
SimulatedInterfaceProxy_kzhx6::SimulatedInterfaceProxy_kzhx6(const void* initialState,
                                                             uint64_t size, uint32_t settlingTime,
                                                             uint32_t secondTiming,
                                                             nKZVOLDS100::tStatus& status,
                                                             uint64_t reservedSize)
    : devicewindow::SimulatedInterfaceProxy_deviceWindow(&windows_),
      storagemap::SimulatedInterfaceProxy_storageMap(&maps_),
      sass::SimulatedInterfaceProxy_switch(initialState, size, settlingTime, secondTiming, status,
                                           reservedSize) {}

void SimulatedInterfaceProxy_kzhx6::configureTestPorts(uint32_t /*setting*/,
                                                       nKZVOLDS100::tStatus& /*status*/) {}

uint32_t SimulatedInterfaceProxy_kzhx6::readRawResistance(nKZVOLDS100::tStatus& /*status*/) {
    return kNoContact;
}

uint32_t SimulatedInterfaceProxy_kzhx6::readTemperature(nKZVOLDS100::tStatus& /*status*/) {
    return 0;
}

}  // namespace kzhx6_driversharedsource
