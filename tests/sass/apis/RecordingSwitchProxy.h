/*
 * Wraps another switch module proxy and forwards every call to it unchanged. Along the way it
 * counts lock requests and copies the command words and commit flag of each
 * executeCommandsAndUnlock call. Each call is recorded before it is forwarded, so a call that
 * fails inside is still recorded. Only a reference to the inner proxy is held, so that proxy must
 * outlive the wrapper.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_switch.h"

namespace kztest {

// Passes every request to another module proxy and records the lock requests and the hand-off
// of every release, so tests see the words that a simulated module does not interpret.
class RecordingSwitchProxy : public kzhx6::iInterfaceProxy_switch {
public:
    // One release: the words handed over and its commit flag.
    struct Unlock {
        std::vector<uint32_t> words;
        bool commit;
    };

    explicit RecordingSwitchProxy(kzhx6::iInterfaceProxy_switch& inner) : inner_(inner) {}

    // Lock requests of either form so far.
    size_t locks = 0;
    // One entry per executeCommandsAndUnlock call, in call order.
    std::vector<Unlock> unlocks;

    void lockForReset(nKZVOLDS100::tStatus& status) override {
        ++locks;
        inner_.lockForReset(status);
    }
    void lock(nKZVOLDS100::tStatus& status) override {
        ++locks;
        inner_.lock(status);
    }
    void executeCommandsAndUnlock(const uint32_t* words, uint32_t count, bool commit,
                                  nKZVOLDS100::tStatus& status) override {
        // The words are copied so they remain after the caller's buffer is gone. A null pointer is
        // recorded as an empty list whatever count says.
        unlocks.push_back({words != nullptr ? std::vector<uint32_t>(words, words + count)
                                            : std::vector<uint32_t>(),
                           commit});
        inner_.executeCommandsAndUnlock(words, count, commit, status);
    }

    // From here on, calls pass straight through without being recorded, except resetAndLock.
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
    void resetAndLock(uint64_t value, uint32_t value2, bool lock,
                      nKZVOLDS100::tStatus& status) override {
        // resetAndLock counts as a lock request only when its lock flag is set.
        locks += lock ? 1 : 0;
        inner_.resetAndLock(value, value2, lock, status);
    }
    void selfTest(nKZVOLDS100::tStatus& status) override { inner_.selfTest(status); }
    uint32_t getSwitchStateBufferSize(nKZVOLDS100::tStatus& status) override {
        return inner_.getSwitchStateBufferSize(status);
    }
    void setSwitchStateBufferSize(uint32_t size, nKZVOLDS100::tStatus& status) override {
        inner_.setSwitchStateBufferSize(size, status);
    }
    uint32_t waitForSettle(uint32_t budget, nKZVOLDS100::tStatus& status) override {
        return inner_.waitForSettle(budget, status);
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
    // Held by reference, not owned.
    kzhx6::iInterfaceProxy_switch& inner_;
};

}  // namespace kztest
