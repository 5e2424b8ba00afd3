#pragma once

#include <cstdint>

#include <boost/core/noncopyable.hpp>

#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_switch.h"
#include "sass/RAIISwitch/MappedLayout.h"
#include "sass/switchstate/ChangeLoggedBufferInterface.h"
#include "sass/switchstate/SwitchState.h"

namespace sass {

// A module's switch requests as one session sees them: every normal lock, once granted, checks
// that the buffer still holds the layout that the session mapped. A reset to another topology,
// from this or another process, would otherwise leave the session's views over a foreign
// layout. A lock that finds another layout is released at once, without words and without
// commit, and raises ERR_NOT_INITIALIZED as a kzerr::Exception with a comment; the session has
// to be opened again. Every other request passes through unchanged. A module that keeps a change
// log tells when its state changed other than through logged views; while it has not since the
// last check, the layout that check found still holds and is not read again.
class LayoutCheckedSwitchProxy final : public kzhx6::iInterfaceProxy_switch,
                                       private boost::noncopyable {
public:
    // None is owned; all outlive the proxy.
    LayoutCheckedSwitchProxy(kzhx6::iInterfaceProxy_switch& inner, const SwitchState& state,
                             const MappedLayout& layout)
        : LayoutCheckedSwitchProxy(inner, state, layout,
                                   dynamic_cast<const ChangeLoggedBufferInterface*>(&inner)) {}
    // logged: inner as a module that keeps a change log, or null; for a caller that has already
    // looked it up, as the cross-cast costs as much as a small lock.
    LayoutCheckedSwitchProxy(kzhx6::iInterfaceProxy_switch& inner, const SwitchState& state,
                             const MappedLayout& layout, const ChangeLoggedBufferInterface* logged)
        : inner_(inner), state_(state), layout_(layout), logged_(logged) {}

    void lock(nKZVOLDS100::tStatus& status) override;

    void close() override { inner_.close(); }
    uint32_t request(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize,
                     nKZVOLDS100::tStatus& status) override {
        return inner_.request(code, in, inSize, out, outSize, status);
    }
    int64_t read(void* buffer, uint64_t size, nKZVOLDS100::tStatus& status) override {
        return inner_.read(buffer, size, status);
    }
    int64_t write(const void* data, uint64_t size, nKZVOLDS100::tStatus& status) override {
        return inner_.write(data, size, status);
    }
    void* map(uint16_t window, uint64_t length, int32_t mode,
              kzhx6::nKZVOLD000::MemoryMapping& mapping, nKZVOLDS100::tStatus& status) override {
        return inner_.map(window, length, mode, mapping, status);
    }
    void unmap(kzhx6::nKZVOLD000::MemoryMapping& mapping) override { inner_.unmap(mapping); }

    void lockForReset(nKZVOLDS100::tStatus& status) override { inner_.lockForReset(status); }
    void resetAndLock(uint64_t value, uint32_t value2, bool lock,
                      nKZVOLDS100::tStatus& status) override {
        inner_.resetAndLock(value, value2, lock, status);
    }
    void selfTest(nKZVOLDS100::tStatus& status) override { inner_.selfTest(status); }
    uint32_t getSwitchStateBufferSize(nKZVOLDS100::tStatus& status) override {
        return inner_.getSwitchStateBufferSize(status);
    }
    void setSwitchStateBufferSize(uint32_t size, nKZVOLDS100::tStatus& status) override {
        inner_.setSwitchStateBufferSize(size, status);
    }
    void executeCommandsAndUnlock(const uint32_t* words, uint32_t count, bool commit,
                                  nKZVOLDS100::tStatus& status) override {
        inner_.executeCommandsAndUnlock(words, count, commit, status);
    }
    uint32_t waitForSettle(uint32_t budgetMilliseconds, nKZVOLDS100::tStatus& status) override {
        return inner_.waitForSettle(budgetMilliseconds, status);
    }
    uint32_t getSettlingTime(nKZVOLDS100::tStatus& status) override {
        return inner_.getSettlingTime(status);
    }
    void setSettlingTime(uint32_t microseconds, nKZVOLDS100::tStatus& status) override {
        inner_.setSettlingTime(microseconds, status);
    }
    uint32_t getSecondTiming(nKZVOLDS100::tStatus& status) override {
        return inner_.getSecondTiming(status);
    }
    void setSecondTiming(uint32_t value, nKZVOLDS100::tStatus& status) override {
        inner_.setSecondTiming(value, status);
    }
    uint32_t getRelayCount(uint32_t relay, nKZVOLDS100::tStatus& status) override {
        return inner_.getRelayCount(relay, status);
    }
    void setRelayCount(uint32_t relay, uint32_t count, nKZVOLDS100::tStatus& status) override {
        inner_.setRelayCount(relay, count, status);
    }
    bool isSettling(nKZVOLDS100::tStatus& status) override { return inner_.isSettling(status); }

private:
    kzhx6::iInterfaceProxy_switch& inner_;
    const SwitchState& state_;
    const MappedLayout& layout_;
    const ChangeLoggedBufferInterface* logged_;
    // The module's count of unlogged changes when the layout last held; 0 for none.
    uint64_t checkedAt_ = 0;
};

}  // namespace sass
