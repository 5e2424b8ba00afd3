/*
 * Stands in for the switch driver in the lock's unit tests. lock, lockForReset and
 * executeCommandsAndUnlock append their name to requests and take their answer from the front of a
 * script, falling back to a default once the script is empty. A nonzero answer is set on the
 * status with component "kzhx6". The unlock also copies its words, so tests can inspect them after
 * the caller's storage is gone. Every other interface method does nothing and returns zero, null
 * or false.
 */
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_switch.h"
#include "kzvold/tStatus.h"

namespace kztest {

// A switch proxy that answers lock and unlock requests from scripts (success once the script is
// used up) and records every request it gets.
class FakeSwitchProxy : public kzhx6::iInterfaceProxy_switch {
public:
    // first is the raw pointer as received; tests use it only to see whether it was null. words
    // holds the copied contents.
    struct Unlock {
        const uint32_t* first;
        std::vector<uint32_t> words;
        uint32_t count;
        bool commit;
    };

    std::deque<int64_t> lockAnswers;
    std::deque<int64_t> unlockAnswers;
    // Answers once the scripts are used up.
    int64_t lockDefault = 0;
    int64_t unlockDefault = 0;
    std::vector<std::string> requests;  // "lock", "lockForReset", "unlock" in order
    std::vector<Unlock> unlocks;

    void lockForReset(nKZVOLDS100::tStatus& status) override { answer("lockForReset", status); }
    void lock(nKZVOLDS100::tStatus& status) override { answer("lock", status); }
    void executeCommandsAndUnlock(const uint32_t* words, uint32_t count, bool commit,
                                  nKZVOLDS100::tStatus& status) override {
        requests.push_back("unlock");
        // The words are copied at call time, and only when the pointer is non-null. A null pointer
        // records an empty vector whatever count says.
        unlocks.push_back(Unlock{words,
                                 words != nullptr ? std::vector<uint32_t>(words, words + count)
                                                  : std::vector<uint32_t>(),
                                 count, commit});
        take(unlockAnswers, unlockDefault, status);
    }

    // Not used by the lock.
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
    void resetAndLock(uint64_t, uint32_t, bool, nKZVOLDS100::tStatus&) override {}
    void selfTest(nKZVOLDS100::tStatus&) override {}
    uint32_t getSwitchStateBufferSize(nKZVOLDS100::tStatus&) override { return 0; }
    void setSwitchStateBufferSize(uint32_t, nKZVOLDS100::tStatus&) override {}
    uint32_t waitForSettle(uint32_t, nKZVOLDS100::tStatus&) override { return 0; }
    uint32_t getSettlingTime(nKZVOLDS100::tStatus&) override { return 0; }
    void setSettlingTime(uint32_t, nKZVOLDS100::tStatus&) override {}
    uint32_t getSecondTiming(nKZVOLDS100::tStatus&) override { return 0; }
    void setSecondTiming(uint32_t, nKZVOLDS100::tStatus&) override {}
    uint32_t getRelayCount(uint32_t, nKZVOLDS100::tStatus&) override { return 0; }
    void setRelayCount(uint32_t, uint32_t, nKZVOLDS100::tStatus&) override {}
    bool isSettling(nKZVOLDS100::tStatus&) override { return false; }

    // Requests of one kind.
    size_t count(const std::string& request) const {
        size_t n = 0;
        for (const std::string& r : requests) {
            n += r == request ? 1 : 0;
        }
        return n;
    }

private:
    // lock and lockForReset share lockAnswers and lockDefault, so a single script drives both
    // forms.
    void answer(const char* request, nKZVOLDS100::tStatus& status) {
        requests.push_back(request);
        take(lockAnswers, lockDefault, status);
    }
    // Pops the next scripted code, or uses the fallback once the script is empty. For example,
    // {tryAgain, tryAgain} with fallback 0 gives busy, busy, then success on every later call. A
    // zero code leaves the status untouched.
    static void take(std::deque<int64_t>& answers, int64_t fallback, nKZVOLDS100::tStatus& status) {
        int64_t code = fallback;
        if (!answers.empty()) {
            code = answers.front();
            answers.pop_front();
        }
        if (code != 0) {
            status.set(code, "kzhx6", "fake/driver", 7);
        }
    }
};

}  // namespace kztest
