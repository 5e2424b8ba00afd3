#pragma once

#include <atomic>
#include <cstdint>

#include <boost/core/noncopyable.hpp>

#include "atut/RecursiveMutex.h"
#include "kzRegiTools/SimulatedInterfaceProxy.h"
#include "kzhtl/ByteBuffer.h"
#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_switch.h"
#include "sass/kernelResourceLock/KernelResourceLock.h"
#include "sass/switchstate/ChangeLoggedBufferInterface.h"
#include "sass/switchstate/SwitchStateChangeLog.h"

namespace sass {

// The switch requests of a simulated module, served in process memory. Callers map and change a
// working copy of the switch state under the in-process switch-state lock; a committed unlock
// copies it into the committed copy, whose size is the buffer size reported to callers, and an
// uncommitted one leaves the committed copy as it was. A second locker waits; nothing answers
// busy. Every request does nothing when the status already holds an error. The two copies differ
// only in the bytes that the change log names, so a commit and a roll-back copy just those; a
// plain mapping, a reset or a new size makes the log name everything.
class SimulatedInterfaceProxy_switch : public virtual kzregitools::SimulatedInterfaceProxy,
                                       public virtual kzhx6::iInterfaceProxy_switch,
                                       public ChangeLoggedBufferInterface,
                                       private boost::noncopyable {
public:
    // initialState: size bytes of a switch state to start from, or null for a module that is not
    // set to a topology (size zero bytes, or 0 for none). reservedSize: the largest buffer size
    // the module will be given (e.g. over all topologies of its model); both copies take that
    // much memory at once, so the mapped working copy keeps one address for the module's life
    // while no size beyond it is asked for.
    SimulatedInterfaceProxy_switch(const void* initialState, uint64_t size, uint32_t settlingTime,
                                   uint32_t secondTiming, nKZVOLDS100::tStatus& status,
                                   uint64_t reservedSize = 0);
    // Wakes every thread still waiting for the lock with 0xBFFA500F and waits until they left.
    ~SimulatedInterfaceProxy_switch() override;

    // The working copy, brought to the committed size whenever its size differs; window, length
    // and mode are ignored. The address stays the same across updates and resets while the size
    // stays within the reserved one.
    void* map(uint16_t window, uint64_t length, int32_t mode,
              kzhx6::nKZVOLD000::MemoryMapping& mapping, nKZVOLDS100::tStatus& status) override;
    void unmap(kzhx6::nKZVOLD000::MemoryMapping& mapping) override;
    // A mapping whose writes the proxy's change log will hold no longer counts as plain.
    SwitchStateChangeLog* logMapping(const kzhx6::nKZVOLD000::MemoryMapping& mapping) override;
    void unlogMapping(const kzhx6::nKZVOLD000::MemoryMapping& mapping) override;
    // Through map(), whose note that anything may change it takes back.
    void* mapLogged(uint16_t window, uint64_t length, int32_t mode,
                    kzhx6::nKZVOLD000::MemoryMapping& mapping, SwitchStateChangeLog*& changes,
                    nKZVOLDS100::tStatus& status) override;
    uint64_t unloggedChanges() const override { return unloggedChanges_.load(); }

    void lockForReset(nKZVOLDS100::tStatus& status) override;
    // Takes the lock when asked, then marks the buffer not initialised (size 0).
    void resetAndLock(uint64_t value, uint32_t value2, bool lock,
                      nKZVOLDS100::tStatus& status) override;
    void selfTest(nKZVOLDS100::tStatus& status) override;
    // Waits for the lock without holding the proxy's mutex, then drops the working copy's
    // uncommitted changes (only the logged bytes; none when the last release committed).
    void lock(nKZVOLDS100::tStatus& status) override;
    uint32_t getSwitchStateBufferSize(nKZVOLDS100::tStatus& status) override;
    // Truncates, or appends zero bytes, in the committed copy and in a working copy that was
    // handed out (growing it may move it).
    void setSwitchStateBufferSize(uint32_t size, nKZVOLDS100::tStatus& status) override;
    // The words are not interpreted: the switch core has already written their effect into the
    // working copy. The lock is released even when keeping the changes fails. Releasing a lock
    // that is not held is refused (-52026).
    void executeCommandsAndUnlock(const uint32_t* words, uint32_t count, bool commit,
                                  nKZVOLDS100::tStatus& status) override;
    uint32_t waitForSettle(uint32_t budgetMilliseconds, nKZVOLDS100::tStatus& status) override;
    uint32_t getSettlingTime(nKZVOLDS100::tStatus& status) override;
    void setSettlingTime(uint32_t microseconds, nKZVOLDS100::tStatus& status) override;
    uint32_t getSecondTiming(nKZVOLDS100::tStatus& status) override;
    void setSecondTiming(uint32_t value, nKZVOLDS100::tStatus& status) override;
    uint32_t getRelayCount(uint32_t relay, nKZVOLDS100::tStatus& status) override;
    // Refused: a simulated module keeps no relay counters (0xBFFA0011).
    void setRelayCount(uint32_t relay, uint32_t count, nKZVOLDS100::tStatus& status) override;
    bool isSettling(nKZVOLDS100::tStatus& status) override;

    // Whether the switch-state lock is held, and how many threads wait for it.
    bool isLocked();
    uint32_t lockWaiters() const { return lock_.waiting(); }

private:
    void* mapWorkingCopy(kzhx6::nKZVOLD000::MemoryMapping& mapping, nKZVOLDS100::tStatus& status);
    // Copies the bytes in which the working copy may differ from the committed one.
    void copyChanges(kzhtl::ByteBuffer& from, kzhtl::ByteBuffer& to, nKZVOLDS100::tStatus& status);

    kzhtl::ByteBuffer working_;
    kzhtl::ByteBuffer committed_;
    KernelResourceLock lock_;
    bool locked_ = false;
    // Where the working copy may differ from the committed one.
    SwitchStateChangeLog changes_;
    // Plain mappings handed out and not yet unmapped: their writes are not logged.
    uint32_t plainMappings_ = 0;
    // Set by map() when its note that anything may change was the log's only such note.
    bool mapNotedEverything_ = false;
    // Bumped by every change of the committed copy that the log does not describe.
    std::atomic<uint64_t> unloggedChanges_{1};
    std::atomic<uint32_t> settlingTime_;
    std::atomic<uint32_t> secondTiming_;
    atut::RecursiveMutex mutex_;
};

}  // namespace sass
