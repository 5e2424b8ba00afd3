/*
 * Declares the concrete module proxy. It takes the device file, open, close, map and the raw
 * request from tDeviceInterfaceProxy, and overrides every request of iInterfaceProxy_kzhx6. Each
 * request view inherits iInterfaceProxy virtually, so the object holds exactly one iInterfaceProxy
 * base, and the generic calls resolve to tDeviceInterfaceProxy's versions. Each switch-state
 * override checks status, fills an input block, exchanges it through the device file and reads the
 * answer back. When the status already held an error or the exchange failed, these overrides
 * return 0 or false. A fresh object has descriptor -1, so open must run before any request.
 */
#pragma once

#include <cstdint>

#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_kzhx6.h"
#include "kzhx6_driverSharedSource/kernelInterface/tDeviceInterfaceProxy.h"

namespace kzhx6 {

// A real module: every request of the set is marshalled into its input block, sent through
// the device file and unmarshalled from its output block. Created closed; deleting it closes
// the device file.
class tInterfaceProxy_kzhx6 : public nKZVOLD000::tDeviceInterfaceProxy,
                              public virtual iInterfaceProxy_kzhx6 {
public:
    // Leaves the descriptor at -1. A request made before open reaches ioctl with -1, which fails
    // with EBADF.
    tInterfaceProxy_kzhx6() = default;
    // The tDeviceInterfaceProxy destructor closes any open descriptor.
    ~tInterfaceProxy_kzhx6() override = default;

    // Switch state
    void lockForReset(nKZVOLDS100::tStatus& status) override;
    // lock goes onto the wire as exactly 1 or 0.
    void resetAndLock(uint64_t value, uint32_t value2, bool lock,
                      nKZVOLDS100::tStatus& status) override;
    // Sends nothing but the caller's code; the verdict is read from status.
    void selfTest(nKZVOLDS100::tStatus& status) override;
    void lock(nKZVOLDS100::tStatus& status) override;
    // Returns 0 both after a failure and for an uninitialised buffer, so only status separates the
    // two.
    uint32_t getSwitchStateBufferSize(nKZVOLDS100::tStatus& status) override;
    void setSwitchStateBufferSize(uint32_t size, nKZVOLDS100::tStatus& status) override;
    // Only the address of words goes into the block, with count and commit alongside. count is not
    // checked against words.
    void executeCommandsAndUnlock(const uint32_t* words, uint32_t count, bool commit,
                                  nKZVOLDS100::tStatus& status) override;
    // The budget is in milliseconds, while setSettlingTime takes microseconds. The result is also
    // 0 after any failure.
    uint32_t waitForSettle(uint32_t budgetMilliseconds, nKZVOLDS100::tStatus& status) override;
    uint32_t getSettlingTime(nKZVOLDS100::tStatus& status) override;
    void setSettlingTime(uint32_t microseconds, nKZVOLDS100::tStatus& status) override;
    uint32_t getSecondTiming(nKZVOLDS100::tStatus& status) override;
    void setSecondTiming(uint32_t value, nKZVOLDS100::tStatus& status) override;
    // relay travels as the single value of the block. setRelayCount fills its own block with both
    // relay and count.
    uint32_t getRelayCount(uint32_t relay, nKZVOLDS100::tStatus& status) override;
    void setRelayCount(uint32_t relay, uint32_t count, nKZVOLDS100::tStatus& status) override;
    // Any nonzero flag from the driver counts as true; for example, 2 gives true.
    bool isSettling(nKZVOLDS100::tStatus& status) override;

    // Device windows
    void commitWindow(const char* name, uint32_t nameLength, uint64_t offset, uint64_t size,
                      bool force, nKZVOLDS100::tStatus& status) override;
    uint64_t getWindowCount(nKZVOLDS100::tStatus& status) override;
    // buffer carries no length with it.
    void copyWindowNames(char* buffer, nKZVOLDS100::tStatus& status) override;
    uint64_t getWindowSize(const char* name, uint32_t nameLength,
                           nKZVOLDS100::tStatus& status) override;
    // Commits in the driver's window, unlike writeCachedRange.
    void writeRange(const char* name, uint32_t nameLength, const void* data, uint64_t offset,
                    uint64_t size, bool force, nKZVOLDS100::tStatus& status) override;
    // Combines refreshRange with readRange into a single call.
    void refreshAndReadRange(const char* name, uint32_t nameLength, uint64_t offset, uint64_t size,
                             void* output, nKZVOLDS100::tStatus& status) override;
    void writeCachedRange(const char* name, uint32_t nameLength, const void* data, uint64_t offset,
                          uint64_t size, nKZVOLDS100::tStatus& status) override;
    void readRange(const char* name, uint32_t nameLength, uint64_t offset, uint64_t size,
                   void* output, nKZVOLDS100::tStatus& status) override;
    void refreshRange(const char* name, uint32_t nameLength, uint64_t offset, uint64_t size,
                      nKZVOLDS100::tStatus& status) override;

    // Storage maps
    void commitStorageMap(const char* name, uint32_t nameLength, bool force,
                          nKZVOLDS100::tStatus& status) override;
    uint64_t getStorageMapCount(nKZVOLDS100::tStatus& status) override;
    // Works like copyWindowNames, but for storage maps, and likewise takes no buffer length.
    void copyStorageMapNames(char* buffer, nKZVOLDS100::tStatus& status) override;
    uint64_t getElementCount(const char* name, uint32_t nameLength, uint32_t fieldOffset,
                             nKZVOLDS100::tStatus& status) override;
    uint64_t getElementSize(const char* name, uint32_t nameLength, uint32_t fieldOffset,
                            nKZVOLDS100::tStatus& status) override;
    void refreshStorageMap(const char* name, uint32_t nameLength,
                           nKZVOLDS100::tStatus& status) override;
    // data holds elementCount elements of elementSize bytes, starting at firstElement of the field
    // at fieldOffset.
    void setRaw(const char* name, uint32_t nameLength, uint32_t fieldOffset, uint64_t firstElement,
                uint64_t elementCount, const void* data, uint64_t elementSize,
                nKZVOLDS100::tStatus& status) override;
    void getRaw(const char* name, uint32_t nameLength, uint32_t fieldOffset, uint64_t firstElement,
                uint64_t elementCount, void* output, uint64_t elementSize,
                nKZVOLDS100::tStatus& status) override;
    // When status holds an error, the bool alone says nothing.
    bool isChecksumValid(const char* name, uint32_t nameLength,
                         nKZVOLDS100::tStatus& status) override;

    // On-board controller
    void armRequest00(uint64_t a, uint64_t b, uint32_t c, uint32_t d, bool flag,
                      nKZVOLDS100::tStatus& status) override;
    uint32_t armRequest01(uint64_t a, uint64_t b, uint32_t c,
                          nKZVOLDS100::tStatus& status) override;
    void armRequest02(uint64_t a, uint64_t b, uint32_t c, bool flag,
                      nKZVOLDS100::tStatus& status) override;
    void armRequest03(uint64_t a, uint64_t b, uint32_t c, nKZVOLDS100::tStatus& status) override;
    uint64_t armRequest04(nKZVOLDS100::tStatus& status) override;
    void armRequest05(uint64_t a, nKZVOLDS100::tStatus& status) override;
    void armRequest08(uint64_t a, uint64_t b, bool flag, nKZVOLDS100::tStatus& status) override;
    void armRequest09(uint64_t a, uint64_t b, uint32_t c, uint32_t d,
                      nKZVOLDS100::tStatus& status) override;
    uint32_t armRequest0A(uint64_t a, uint64_t b, uint32_t c,
                          nKZVOLDS100::tStatus& status) override;
    void armRequest0B(uint64_t a, uint64_t b, uint32_t c, uint64_t d, uint64_t e, bool flag,
                      nKZVOLDS100::tStatus& status) override;
    uint64_t armRequest0C(uint64_t a, uint64_t b, uint32_t c, uint64_t d,
                          nKZVOLDS100::tStatus& status) override;
    void armRequest0D(uint64_t a, uint64_t b, uint32_t c, uint64_t d, uint64_t e,
                      nKZVOLDS100::tStatus& status) override;
    uint64_t armRequest0E(uint64_t a, uint64_t b, uint32_t c, uint64_t d,
                          nKZVOLDS100::tStatus& status) override;
    void armRequest0F(uint64_t a, uint64_t b, uint32_t c, uint64_t d, bool flag,
                      nKZVOLDS100::tStatus& status) override;
    void armRequest10(uint64_t a, uint64_t b, uint32_t c, uint64_t d,
                      nKZVOLDS100::tStatus& status) override;
    // inOut is sent and then overwritten with the driver's answer, so the caller's value can
    // change.
    void armRequest11(uint64_t a, uint64_t b, uint32_t c, uint32_t& inOut, uint64_t d, uint64_t e,
                      nKZVOLDS100::tStatus& status) override;
    // Like armRequest04, this takes nothing besides status.
    uint64_t armRequest12(nKZVOLDS100::tStatus& status) override;
    void armRequest13(uint64_t a, nKZVOLDS100::tStatus& status) override;

    // The module's own measurements
    void configureTestPorts(uint32_t setting, nKZVOLDS100::tStatus& status) override;
    uint32_t readRawResistance(nKZVOLDS100::tStatus& status) override;
    // The result is in 1/256 degree Celsius, so a reading of 6400 means 25 degrees.
    uint32_t readTemperature(nKZVOLDS100::tStatus& status) override;
};

}  // namespace kzhx6
