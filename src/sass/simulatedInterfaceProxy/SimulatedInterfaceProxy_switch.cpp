#include "sass/simulatedInterfaceProxy/SimulatedInterfaceProxy_switch.h"

#include <algorithm>
#include <limits>

#include "kzvold/StatusCodes.h"
#include "sass/simulatedInterfaceProxy/SimulatedSwitchErrors.h"

namespace sass {

using kzhx6::nKZVOLD000::MemoryMapping;
using nKZVOLDS100::tStatus;

namespace {

constexpr uint32_t kAllOnes = std::numeric_limits<uint32_t>::max();

// Truncates, or appends zero bytes; the bytes that stay keep their value.
void resize(kzhtl::ByteBuffer& buffer, uint32_t size, tStatus& status) {
    if (size < buffer.size()) {
        buffer.truncate(size);
    } else {
        buffer.insertFill(buffer.size(), 0, size - buffer.size(), status);
    }
}

}  // namespace

SimulatedInterfaceProxy_switch::SimulatedInterfaceProxy_switch(const void* initialState,
                                                               uint64_t size, uint32_t settlingTime,
                                                               uint32_t secondTiming,
                                                               tStatus& status,
                                                               uint64_t reservedSize)
    : lock_(status), settlingTime_(settlingTime), secondTiming_(secondTiming), mutex_(status) {
    if (status.isError()) {
        return;
    }
    if (size > std::numeric_limits<uint32_t>::max() ||
        reservedSize > std::numeric_limits<uint32_t>::max()) {
        // Callers learn the size as an unsigned 32-bit value.
        KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_invalidParameter);
        return;
    }
    if (initialState != nullptr) {
        const auto* bytes = static_cast<const uint8_t*>(initialState);
        committed_.insertRange(0, bytes, bytes + size, status);
    } else {
        committed_.insertFill(0, 0, size, status);
    }
    // A session keeps the mapped address across resets; a block that never moves cannot leave
    // it dangling when a reset sizes the buffer anew.
    const uint64_t capacity = std::max(size, reservedSize);
    working_.reserve(capacity, status);
    committed_.reserve(capacity, status);
    changes_.noteEverything();
}

SimulatedInterfaceProxy_switch::~SimulatedInterfaceProxy_switch() {
    lock_.invalidate();
    atut::RecursiveMutexLock hold(mutex_);
    locked_ = false;
}

void* SimulatedInterfaceProxy_switch::map(uint16_t, uint64_t, int32_t, MemoryMapping& mapping,
                                          tStatus& status) {
    if (status.isError()) {
        return nullptr;
    }
    atut::RecursiveMutexLock hold(mutex_);
    void* address = mapWorkingCopy(mapping, status);
    if (address != nullptr) {
        ++plainMappings_;
        // Its writes are not logged, in this update or in later ones while it stays mapped.
        mapNotedEverything_ = !changes_.everything();
        changes_.noteEverything();
    }
    return address;
}

void SimulatedInterfaceProxy_switch::unmap(MemoryMapping& mapping) {
    atut::RecursiveMutexLock hold(mutex_);
    // A failed map handed out no address and counted nothing.
    if (mapping.address != nullptr && plainMappings_ > 0) {
        --plainMappings_;
    }
    mapping.address = nullptr;
    mapping.length = 0;
}

SwitchStateChangeLog* SimulatedInterfaceProxy_switch::logMapping(const MemoryMapping& mapping) {
    atut::RecursiveMutexLock hold(mutex_);
    if (mapping.address == nullptr || plainMappings_ == 0) {
        return nullptr;
    }
    // The writes made while it was plain reach the committed copy whole, at the next commit or
    // roll-back; from then on the log holds them.
    --plainMappings_;
    return &changes_;
}

void SimulatedInterfaceProxy_switch::unlogMapping(const MemoryMapping& mapping) {
    atut::RecursiveMutexLock hold(mutex_);
    if (mapping.address != nullptr) {
        ++plainMappings_;
    }
}

void* SimulatedInterfaceProxy_switch::mapLogged(uint16_t window, uint64_t length, int32_t mode,
                                                MemoryMapping& mapping,
                                                SwitchStateChangeLog*& changes, tStatus& status) {
    changes = nullptr;
    if (status.isError()) {
        return nullptr;
    }
    atut::RecursiveMutexLock hold(mutex_);
    mapNotedEverything_ = false;
    void* address = map(window, length, mode, mapping, status);
    if (address == nullptr || status.isError()) {
        return address;
    }
    changes = logMapping(mapping);
    // Nothing was written through the mapping yet, and it never counted as plain to anyone:
    // the log describes the working copy as well as before it was mapped.
    if (changes != nullptr && mapNotedEverything_) {
        changes_.withdrawEverything();
    }
    mapNotedEverything_ = false;
    return address;
}

void* SimulatedInterfaceProxy_switch::mapWorkingCopy(MemoryMapping& mapping, tStatus& status) {
    if (working_.size() != committed_.size()) {
        // Not handed out since the buffer was sized anew, so it holds no update to keep.
        working_.assign(committed_, status);
        if (status.isError()) {
            return nullptr;
        }
        changes_.clear();
    }
    changes_.rebase(working_.data(), working_.size());
    mapping.address = working_.data();
    mapping.length = working_.size();
    return mapping.address;
}

void SimulatedInterfaceProxy_switch::copyChanges(kzhtl::ByteBuffer& from, kzhtl::ByteBuffer& to,
                                                 tStatus& status) {
    if (from.size() != to.size() || !changes_.copyNoted(from.data(), to.data())) {
        if (&to == &committed_) {
            ++unloggedChanges_;
        }
        to.assign(from, status);
        if (status.isError()) {
            // Both copies stay as they were, and so does what the log says of them.
            return;
        }
        changes_.rebase(working_.data(), working_.size());
    }
    changes_.clear();
}

void SimulatedInterfaceProxy_switch::lockForReset(tStatus& status) {
    resetAndLock(0, 0, true, status);
}

void SimulatedInterfaceProxy_switch::resetAndLock(uint64_t, uint32_t, bool lock, tStatus& status) {
    if (status.isError()) {
        return;
    }
    if (lock) {
        // Taken first, so that a holder's update is not cut short by the reset.
        lock_.acquire(status);
        if (status.isError()) {
            return;
        }
    }
    atut::RecursiveMutexLock hold(mutex_);
    if (lock) {
        locked_ = true;
    }
    changes_.noteEverything();
    ++unloggedChanges_;
    committed_.clear();
    // The next map refills the working copy from the committed copy that the reset sizes anew.
    working_.clear();
}

void SimulatedInterfaceProxy_switch::selfTest(tStatus&) {}

void SimulatedInterfaceProxy_switch::lock(tStatus& status) {
    if (status.isError()) {
        return;
    }
    // The holder takes the proxy's mutex to release the lock, so waiting here holds nothing.
    lock_.acquire(status);
    if (status.isError()) {
        return;
    }
    atut::RecursiveMutexLock hold(mutex_);
    locked_ = true;
    if (!working_.empty() && !changes_.empty()) {
        copyChanges(committed_, working_, status);
        if (status.isError()) {
            // A caller that sees a failed lock sends no unlock.
            locked_ = false;
            tStatus releaseStatus;
            lock_.release(releaseStatus);
            return;
        }
    }
    if (plainMappings_ > 0) {
        changes_.noteEverything();
    }
}

uint32_t SimulatedInterfaceProxy_switch::getSwitchStateBufferSize(tStatus& status) {
    if (status.isError()) {
        return 0;
    }
    atut::RecursiveMutexLock hold(mutex_);
    return static_cast<uint32_t>(committed_.size());
}

void SimulatedInterfaceProxy_switch::setSwitchStateBufferSize(uint32_t size, tStatus& status) {
    if (status.isError()) {
        return;
    }
    atut::RecursiveMutexLock hold(mutex_);
    changes_.noteEverything();
    ++unloggedChanges_;
    resize(committed_, size, status);
    // A working copy that was handed out follows, so that the changes made to it under the
    // current lock are kept; an empty one is filled from the committed copy when it is mapped.
    if (!working_.empty()) {
        resize(working_, size, status);
    }
}

void SimulatedInterfaceProxy_switch::executeCommandsAndUnlock(const uint32_t*, uint32_t,
                                                              bool commit, tStatus& status) {
    if (status.isError()) {
        return;
    }
    {
        atut::RecursiveMutexLock hold(mutex_);
        if (!locked_) {
            KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_accessDenied);
            return;
        }
        // A working copy of another size is one that was not handed out since the buffer was
        // sized anew, so it holds no update to keep.
        if (commit && working_.size() == committed_.size()) {
            copyChanges(working_, committed_, status);
        }
        locked_ = false;
    }
    if (!status.isError()) {
        lock_.release(status);
        return;
    }
    // Released all the same: a failed status would make the release do nothing.
    tStatus releaseStatus;
    lock_.release(releaseStatus);
    status.merge(releaseStatus);
}

uint32_t SimulatedInterfaceProxy_switch::waitForSettle(uint32_t, tStatus&) {
    return 0;
}

uint32_t SimulatedInterfaceProxy_switch::getSettlingTime(tStatus& status) {
    return status.isError() ? kAllOnes : settlingTime_.load();
}

void SimulatedInterfaceProxy_switch::setSettlingTime(uint32_t microseconds, tStatus& status) {
    if (!status.isError()) {
        settlingTime_.exchange(microseconds);
    }
}

uint32_t SimulatedInterfaceProxy_switch::getSecondTiming(tStatus& status) {
    return status.isError() ? kAllOnes : secondTiming_.load();
}

void SimulatedInterfaceProxy_switch::setSecondTiming(uint32_t value, tStatus& status) {
    if (!status.isError()) {
        secondTiming_.exchange(value);
    }
}

uint32_t SimulatedInterfaceProxy_switch::getRelayCount(uint32_t, tStatus& status) {
    return status.isError() ? kAllOnes : 0;
}

void SimulatedInterfaceProxy_switch::setRelayCount(uint32_t, uint32_t, tStatus& status) {
    if (status.isError()) {
        return;
    }
    KZVOLD_SET_STATUS(status, ivierrors::ERR_FUNCTION_NOT_SUPPORTED);
}

bool SimulatedInterfaceProxy_switch::isSettling(tStatus&) {
    return false;
}

bool SimulatedInterfaceProxy_switch::isLocked() {
    atut::RecursiveMutexLock hold(mutex_);
    return locked_;
}

}  // namespace sass
