/*
 * Test doubles for the attribute containers' collaborators. FakeSwitchModule records each lock,
 * unlock and settling-time write in public fields that tests preset and read, and
 * DebounceOnlyRelayOperations answers the debounce question with a preset value. Failure flags
 * make the hooks set a fixed status code, so tests can check how errors reach the caller. Locks
 * and unlocks are counted separately, so a lock without a matching release shows as still locked.
 */
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_switch.h"
#include "kzvold/tStatus.h"
#include "sass/apis/RelayAPIInterface.h"

namespace attrtest {

// A module reduced to what the attribute hooks ask: the lock with its releases, the settling
// time and the relay counts, each able to fail with a platform code.
class FakeSwitchModule : public kzhx6::iInterfaceProxy_switch {
public:
    struct Unlock {
        uint32_t wordCount;
        bool commit;
    };

    // The status code set by every simulated failure; tests compare raised codes against it.
    static constexpr int32_t kFailure = -52010;

    uint32_t settlingTime = 3000;
    std::vector<uint32_t> settlingTimesSent;
    bool failSettlingTime = false;
    std::map<uint32_t, uint32_t> relayCounts;  // by hardware id
    bool failRelayCounts = false;
    size_t locks = 0;
    std::vector<Unlock> unlocks;
    int64_t lockFailure = 0;  // the code of every lock request; 0 grants it

    // True while more locks were granted than released. Refused locks are not counted, so they
    // leave this false.
    bool isLocked() const { return locks != unlocks.size(); }

    // A refused lock sets the status and returns without counting, so no unlock is expected to
    // follow it.
    void lock(nKZVOLDS100::tStatus& status) override {
        if (lockFailure != 0) {
            status.set(lockFailure, "kzhx6", "fake/module", 1);
            return;
        }
        ++locks;
    }
    // Records only the command count and the commit flag; the commands themselves are ignored and
    // the status is never set.
    void executeCommandsAndUnlock(const uint32_t*, uint32_t count, bool commit,
                                  nKZVOLDS100::tStatus&) override {
        unlocks.push_back({count, commit});
    }
    // On failure the status is set but the stored value is still returned, so the caller has to
    // check the status.
    uint32_t getSettlingTime(nKZVOLDS100::tStatus& status) override {
        if (failSettlingTime) {
            KZVOLD_SET_STATUS(status, kFailure);
        }
        return settlingTime;
    }
    // A failed write leaves both the stored value and the list of sent values unchanged.
    void setSettlingTime(uint32_t microseconds, nKZVOLDS100::tStatus& status) override {
        if (failSettlingTime) {
            KZVOLD_SET_STATUS(status, kFailure);
            return;
        }
        settlingTimesSent.push_back(microseconds);
        settlingTime = microseconds;
    }
    uint32_t getRelayCount(uint32_t relay, nKZVOLDS100::tStatus& status) override {
        if (failRelayCounts) {
            KZVOLD_SET_STATUS(status, kFailure);
            return 0;
        }
        // operator[] makes a relay id with no preset count read as 0.
        return relayCounts[relay];
    }

    // Not asked by the attributes.
    void lockForReset(nKZVOLDS100::tStatus&) override { ++locks; }
    void resetAndLock(uint64_t, uint32_t, bool, nKZVOLDS100::tStatus&) override {}
    void selfTest(nKZVOLDS100::tStatus&) override {}
    uint32_t getSwitchStateBufferSize(nKZVOLDS100::tStatus&) override { return 0; }
    void setSwitchStateBufferSize(uint32_t, nKZVOLDS100::tStatus&) override {}
    uint32_t waitForSettle(uint32_t, nKZVOLDS100::tStatus&) override { return 0; }
    uint32_t getSecondTiming(nKZVOLDS100::tStatus&) override { return 0; }
    void setSecondTiming(uint32_t, nKZVOLDS100::tStatus&) override {}
    void setRelayCount(uint32_t, uint32_t, nKZVOLDS100::tStatus&) override {}
    bool isSettling(nKZVOLDS100::tStatus&) override { return false; }
    void close() override {}
    uint32_t request(uint32_t, const void*, uint32_t, void*, uint32_t,
                     nKZVOLDS100::tStatus&) override {
        return 0;
    }
    int64_t read(void*, uint64_t, nKZVOLDS100::tStatus&) override { return 0; }
    int64_t write(const void*, uint64_t, nKZVOLDS100::tStatus&) override { return 0; }
    void* map(uint16_t, uint64_t, int32_t, kzhx6::nKZVOLD000::MemoryMapping&,
              nKZVOLDS100::tStatus&) override {
        return nullptr;
    }
    void unmap(kzhx6::nKZVOLD000::MemoryMapping&) override {}
};

// Relay operations that only answer the debounce question, counting the questions.
class DebounceOnlyRelayOperations : public sass::RelayAPIInterface {
public:
    bool debounced = true;
    int questions = 0;

    // Counts each call, so tests can show that the answer is asked for on every read rather than
    // cached.
    bool isDebounced() override {
        ++questions;
        return debounced;
    }
    void relayControl(const char*, int32_t) override {}
    void getRelayName(uint64_t, size_t, size_t*, char*) override {}
    void getRelayPositions(const char*, int32_t*) override {}
    void waitForSettle(uint32_t) override {}
};

}  // namespace attrtest
