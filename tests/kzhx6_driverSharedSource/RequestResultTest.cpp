// What the request set makes of the driver's answers: results taken from the output block,
// the driver's status word applied to the caller's status, failures of the call itself merged.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>

#include "StandinModule.h"
#include "kzhx6_driverSharedSource/kernelInterface/RequestCodes.h"
#include "kzhx6_driverSharedSource/kernelInterface/tDeviceInterfaceProxy.h"

namespace {

using kzhx6::tInterfaceProxy_kzhx6;
using kztest::Bytes;
using nKZVOLDS100::tStatus;
namespace request = kzhx6::request;

// A 15-character name, passed with length 15 where the calls below take a name.
const char kName[] = "zpc3FlashWindow";

// status.file holds a path, so only its tail is compared with the source name of each case.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A request with a result: the driver's answer (the result at offset 0, the status word at
// statusOffset) and the call that returns the result widened to 64 bits.
struct ResultCase {
    const char* name;
    uint32_t code;
    uint32_t outSize;
    // The status word follows the result field. For example, a 4-byte result with outSize 8 puts
    // it at 4, an 8-byte result with outSize 16 puts it at 8, and a one-byte result still puts it
    // at 4.
    uint32_t statusOffset;
    int resultWidth;  // bytes
    const char* source;
    // Every call is widened to uint64_t, so one expected value can be compared whatever the
    // request's own result type.
    std::function<uint64_t(tInterfaceProxy_kzhx6&, tStatus&)> call;
};

void PrintTo(const ResultCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<ResultCase> resultCases() {
    return {
        {"getSwitchStateBufferSize", request::kGetSwitchStateBufferSize, 8, 4, 4,
         "SwitchRequests.cpp", [](auto& p, auto& s) { return p.getSwitchStateBufferSize(s); }},
        {"waitForSettle", request::kWaitForSettle, 8, 4, 4, "SwitchRequests.cpp",
         [](auto& p, auto& s) { return p.waitForSettle(10, s); }},
        {"getSettlingTime", request::kGetSettlingTime, 8, 4, 4, "SwitchRequests.cpp",
         [](auto& p, auto& s) { return p.getSettlingTime(s); }},
        {"getSecondTiming", request::kGetSecondTiming, 8, 4, 4, "SwitchRequests.cpp",
         [](auto& p, auto& s) { return p.getSecondTiming(s); }},
        {"getRelayCount", request::kGetRelayCount, 8, 4, 4, "SwitchRequests.cpp",
         [](auto& p, auto& s) { return p.getRelayCount(3, s); }},
        {"isSettling", request::kIsSettling, 8, 4, 1, "SwitchRequests.cpp",
         [](auto& p, auto& s) { return uint64_t{p.isSettling(s)}; }},
        {"readRawResistance", request::kReadRawResistance, 8, 4, 4, "ModuleRequests.cpp",
         [](auto& p, auto& s) { return p.readRawResistance(s); }},
        {"readTemperature", request::kReadTemperature, 8, 4, 4, "ModuleRequests.cpp",
         [](auto& p, auto& s) { return p.readTemperature(s); }},
        {"getWindowCount", request::kGetWindowCount, 16, 8, 8, "DeviceWindowRequests.cpp",
         [](auto& p, auto& s) { return p.getWindowCount(s); }},
        {"getWindowSize", request::kGetWindowSize, 16, 8, 8, "DeviceWindowRequests.cpp",
         [](auto& p, auto& s) { return p.getWindowSize(kName, 15, s); }},
        {"getStorageMapCount", request::kGetStorageMapCount, 16, 8, 8, "StorageMapRequests.cpp",
         [](auto& p, auto& s) { return p.getStorageMapCount(s); }},
        {"getElementCount", request::kGetElementCount, 16, 8, 8, "StorageMapRequests.cpp",
         [](auto& p, auto& s) { return p.getElementCount(kName, 15, 4, s); }},
        {"getElementSize", request::kGetElementSize, 16, 8, 8, "StorageMapRequests.cpp",
         [](auto& p, auto& s) { return p.getElementSize(kName, 15, 4, s); }},
        {"isChecksumValid", request::kIsChecksumValid, 8, 4, 1, "StorageMapRequests.cpp",
         [](auto& p, auto& s) { return uint64_t{p.isChecksumValid(kName, 15, s)}; }},
        {"arm01", request::kArm01, 8, 4, 4, "ArmRequests.cpp",
         [](auto& p, auto& s) { return p.armRequest01(1, 2, 3, s); }},
        {"arm04", request::kArm04, 16, 8, 8, "ArmRequests.cpp",
         [](auto& p, auto& s) { return p.armRequest04(s); }},
        {"arm0A", request::kArm0A, 8, 4, 4, "ArmRequests.cpp",
         [](auto& p, auto& s) { return p.armRequest0A(1, 2, 3, s); }},
        {"arm0C", request::kArm0C, 16, 8, 8, "ArmRequests.cpp",
         [](auto& p, auto& s) { return p.armRequest0C(1, 2, 3, 4, s); }},
        {"arm0E", request::kArm0E, 16, 8, 8, "ArmRequests.cpp",
         [](auto& p, auto& s) { return p.armRequest0E(1, 2, 3, 4, s); }},
        {"arm11", request::kArm11, 8, 4, 4, "ArmRequests.cpp",
         [](auto& p, auto& s) {
             // armRequest11 returns its result through the in-out argument. Starting it at 9 shows
             // whether a failed call left the argument alone.
             uint32_t inOut = 9;
             p.armRequest11(1, 2, 3, inOut, 4, 5, s);
             return uint64_t{inOut};
         }},
        {"arm12", request::kArm12, 16, 8, 8, "ArmRequests.cpp",
         [](auto& p, auto& s) { return p.armRequest12(s); }},
    };
}

// A value that fills the result field, so a field read too narrow or too wide shows.
uint64_t resultFor(int width) {
    // A bool can only come back as 1. 0xA1B2C3D4 fills all four bytes, and 0x0102030405060708
    // fills eight distinct bytes, so a read that is too narrow loses bytes and one that is too
    // wide picks up the status word.
    switch (width) {
        case 1:
            return 1;
        case 4:
            return 0xA1B2C3D4;
        default:
            return 0x0102030405060708;
    }
}

// Builds the driver's output block with the result at offset 0 at the case's width and the
// driver's status word at statusOffset.
Bytes answer(const ResultCase& c, uint64_t result, int32_t driverStatus) {
    Bytes out(c.outSize);
    if (c.resultWidth == 1) {
        out.u8(0, static_cast<uint8_t>(result));
    } else if (c.resultWidth == 4) {
        out.u32(0, static_cast<uint32_t>(result));
    } else {
        out.u64(0, result);
    }
    out.i32(c.statusOffset, driverStatus);
    return out;
}

class RequestResultTest : public testing::TestWithParam<ResultCase> {
protected:
    kztest::StandinModule module;
};

TEST_P(RequestResultTest, ReturnsTheResultAndKeepsTheDriverWarning) {
    const ResultCase& c = GetParam();
    const uint64_t result = resultFor(c.resultWidth);
    // A successful call (errno 0) with status word 5: the result must arrive intact, and the
    // driver's warning must land in the status together with the kzhx6 component and the request's
    // source file.
    kzdriver::scriptAnswer(module.path, c.code, {0, answer(c, result, 5)});
    tStatus status;

    EXPECT_EQ(c.call(module.proxy, status), result);

    EXPECT_EQ(status.code, 5);
    EXPECT_STREQ(status.component, "kzhx6");
    EXPECT_TRUE(endsWith(status.file, c.source)) << status.file;
}

TEST_P(RequestResultTest, ReturnsTheResultAlsoWithADriverError) {
    const ResultCase& c = GetParam();
    const uint64_t result = resultFor(c.resultWidth);
    // The result is still returned when the driver reports -52099, and that error replaces the
    // caller's warning 3.
    kzdriver::scriptAnswer(module.path, c.code, {0, answer(c, result, -52099)});
    tStatus status = kztest::statusHolding(3);

    EXPECT_EQ(c.call(module.proxy, status), result);

    EXPECT_EQ(status.code, -52099);
    EXPECT_TRUE(endsWith(status.file, c.source)) << status.file;
}

TEST_P(RequestResultTest, AFailedCallGivesZeroAndItsErrnoTranslation) {
    const ResultCase& c = GetParam();
    // An EIO answer with an empty output block makes the call itself fail, so the result is 0 (9
    // for arm11). EIO translates to -52024, and the device-file source and request line replace
    // the caller's warning 5.
    kzdriver::scriptAnswer(module.path, c.code, {EIO, {}});
    tStatus status = kztest::statusHolding(5);

    const uint64_t result = c.call(module.proxy, status);

    EXPECT_EQ(result, c.code == request::kArm11 ? 9u : 0u);  // the in-out argument stays
    EXPECT_EQ(status.code, -52024);
    EXPECT_STREQ(status.file, kzhx6::nKZVOLD000::kDeviceFileSource);
    EXPECT_EQ(status.line, kzhx6::nKZVOLD000::kRequestLine);
}

INSTANTIATE_TEST_SUITE_P(RequestsWithResults, RequestResultTest, testing::ValuesIn(resultCases()),
                         [](const testing::TestParamInfo<ResultCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(RequestStatusTest, ADriverSuccessLeavesTheCallerWarning) {
    kztest::StandinModule module;
    tStatus status = kztest::statusHolding(3);

    // selfTest has no result. The driver's success keeps the caller's warning 3, and the status's
    // file stays "test".
    module.proxy.selfTest(status);

    EXPECT_EQ(status.code, 3);
    EXPECT_STREQ(status.file, "test");
}

TEST(RequestStatusTest, ADriverErrorReplacesTheCallerWarning) {
    kztest::StandinModule module;
    // A negative driver status replaces the caller's warning and records a position inside
    // SwitchRequests.cpp.
    kzdriver::scriptAnswer(module.path, request::kSelfTest, {0, Bytes(4).i32(0, -52031)});
    tStatus status = kztest::statusHolding(3);

    module.proxy.selfTest(status);

    EXPECT_EQ(status.code, -52031);
    EXPECT_TRUE(endsWith(status.file, "SwitchRequests.cpp"));
    EXPECT_GT(status.line, 0u);
}

TEST(RequestStatusTest, EachRequestRecordsItsOwnSourceLine) {
    kztest::StandinModule module;
    // Both requests fail, so both record a line. Different lines show that each request records
    // its own position rather than that of a shared helper.
    kzdriver::scriptAnswer(module.path, request::kLock, {0, Bytes(4).i32(0, -1)});
    kzdriver::scriptAnswer(module.path, request::kSelfTest, {0, Bytes(4).i32(0, -1)});
    tStatus lockStatus;
    tStatus selfTestStatus;

    module.proxy.lock(lockStatus);
    module.proxy.selfTest(selfTestStatus);

    EXPECT_NE(lockStatus.line, selfTestStatus.line);
}

}  // namespace
