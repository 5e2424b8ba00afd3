#pragma once

#include <cstdint>

#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy.h"

namespace kzhx6 {

// The switch-state requests of a module: the device-wide lock, the switch-state buffer
// (window 1), the hand-off of command words, settling, timing and relay counts.
class iInterfaceProxy_switch : public virtual nKZVOLD000::iInterfaceProxy {
public:
    virtual void lockForReset(nKZVOLDS100::tStatus& status) = 0;
    virtual void resetAndLock(uint64_t value, uint32_t value2, bool lock,
                              nKZVOLDS100::tStatus& status) = 0;
    // The verdict arrives as the status code.
    virtual void selfTest(nKZVOLDS100::tStatus& status) = 0;
    virtual void lock(nKZVOLDS100::tStatus& status) = 0;
    // 0: not initialised.
    virtual uint32_t getSwitchStateBufferSize(nKZVOLDS100::tStatus& status) = 0;
    virtual void setSwitchStateBufferSize(uint32_t size, nKZVOLDS100::tStatus& status) = 0;
    // Hands the words (null when none) and the commit flag over and releases the lock.
    virtual void executeCommandsAndUnlock(const uint32_t* words, uint32_t count, bool commit,
                                          nKZVOLDS100::tStatus& status) = 0;
    // 0 when settled.
    virtual uint32_t waitForSettle(uint32_t budgetMilliseconds, nKZVOLDS100::tStatus& status) = 0;
    virtual uint32_t getSettlingTime(nKZVOLDS100::tStatus& status) = 0;  // microseconds
    virtual void setSettlingTime(uint32_t microseconds, nKZVOLDS100::tStatus& status) = 0;
    virtual uint32_t getSecondTiming(nKZVOLDS100::tStatus& status) = 0;
    virtual void setSecondTiming(uint32_t value, nKZVOLDS100::tStatus& status) = 0;
    virtual uint32_t getRelayCount(uint32_t relay, nKZVOLDS100::tStatus& status) = 0;
    virtual void setRelayCount(uint32_t relay, uint32_t count, nKZVOLDS100::tStatus& status) = 0;
    virtual bool isSettling(nKZVOLDS100::tStatus& status) = 0;
};

}  // namespace kzhx6
