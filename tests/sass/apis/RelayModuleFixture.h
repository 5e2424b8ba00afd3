#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "kzdriver/StandinDriver.h"
#include "kzhx6/session/ResetToTopology.h"
#include "kzhx6_driverSharedSource/kernelInterface/RequestCodes.h"
#include "sass/RAIISwitch/SwitchModules.h"

namespace relaytest {

inline constexpr uint32_t kModel = 6610;
inline constexpr char kTopology[] = "6610/1-Wire Dual 64x1 Mux";

// A clock that stands still except when slept on, and remembers every sleep.
class FakeSettleClock : public sass::SettleClockInterface {
public:
    int64_t nowNanoseconds() override { return now_; }
    void sleepMilliseconds(uint32_t milliseconds) override {
        sleeps.push_back(milliseconds);
        now_ += int64_t{milliseconds} * 1000000 + 1;
    }

    std::vector<uint32_t> sleeps;

private:
    int64_t now_ = 1000000000;
};

// The requests of one code this process sent since the last clear.
inline size_t requestsSent(uint32_t code) {
    size_t count = 0;
    for (const kzdriver::RecordedRequest& request : kzdriver::recordedRequests()) {
        count += request.code == code ? 1 : 0;
    }
    return count;
}

// The first input word of each request of one code.
inline std::vector<uint32_t> firstInputWords(uint32_t code) {
    std::vector<uint32_t> words;
    for (const kzdriver::RecordedRequest& request : kzdriver::recordedRequests()) {
        if (request.code == code && request.input.size() >= sizeof(uint32_t)) {
            uint32_t word = 0;
            std::memcpy(&word, request.input.data(), sizeof word);
            words.push_back(word);
        }
    }
    return words;
}

// A stand-in module set to the 6610's dual multiplexer, with a session over it; the requests
// and releases of the set-up are forgotten.
class RelayModuleTest : public testing::Test {
protected:
    explicit RelayModuleTest(uint64_t driveLimit = 0) : module_(kModel) {
        kzhx6::resetToTopology(module_.proxy(), swtest::capabilitiesOf(kModel), kTopology);
        session_ = std::make_unique<swtest::Session>(
            module_.proxy(), swtest::capabilitiesOf(kModel), driveLimit, &clock_);
        forget();
    }

    void forget() {
        module_.forgetUnlocks();
        kzdriver::clearRecordedRequests();
    }
    sass::RelayAPI& relays() { return session_->relays; }
    const sass::RelayIndexMap& relayTable() { return session_->raii.relays(); }
    uint16_t hardwareId(const char* relay) {
        return relayTable().hardwareIdOf(relayTable().indexOf(relay));
    }
    std::vector<int32_t> positions(const char* list, size_t count) {
        std::vector<int32_t> result(count, -1);
        relays().getRelayPositions(list, result.data());
        return result;
    }

    swtest::StandinModule module_;
    FakeSettleClock clock_;
    std::unique_ptr<swtest::Session> session_;
};

}  // namespace relaytest
