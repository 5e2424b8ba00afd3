// Every request of the set leaves the product as the driver expects it: its code, the sizes of
// its blocks, and its input block byte for byte (arguments, padding, the caller's code).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "StandinModule.h"

namespace {

using kzhx6::tInterfaceProxy_kzhx6;
using kztest::Bytes;
using nKZVOLDS100::tStatus;

// The caller's code travels in every input block; a warning makes it visible.
constexpr int32_t kCallerCode = 7;

// Arguments whose addresses and values show up in the blocks.
const char kWindow[] = "zpc3FlashWindow";
// sizeof counts the terminating zero, so the length is 15; the blocks carry 15 at offset 8, right
// after the name's address.
constexpr uint32_t kWindowLength = sizeof kWindow - 1;
const char kMap[] = "relayBaselines";
// "relayBaselines" has 14 characters, the value every storage-map block carries at offset 8.
constexpr uint32_t kMapLength = sizeof kMap - 1;
// Only the address of this array goes into the block (offset 0 of executeCommandsAndUnlock),
// together with the count 3 at offset 8.
const uint32_t kWords[3] = {0x040001F7, 0x08000000, 0x0C000000};
// These buffers matter only for their addresses; the expected blocks compare those addresses,
// never their contents.
uint8_t gData[64];
uint8_t gOutput[64];
char gNames[64];
// Passed by reference to armRequest11 and expected as 0x51 at offset 20, so SetUp restores it
// before every case.
uint32_t gInOut = 0x51;

// Each 64-bit argument has eight distinct bytes, so a field that is truncated, swapped or
// misplaced in the block shows up.
constexpr uint64_t kA = 0x1111222233334444;
constexpr uint64_t kB = 0x5555666677778888;
constexpr uint64_t kD = 0x0102030405060708;
constexpr uint64_t kE = 0x1020304050607080;

struct MarshallingCase {
    const char* name;
    uint32_t code;
    // outSize is 4 when a request returns only the driver's status word, 8 when a 4-byte or
    // one-byte result precedes that word, and 16 when an 8-byte result does.
    uint32_t outSize;
    std::function<void(tInterfaceProxy_kzhx6&, tStatus&)> call;
    // The expected input block in full, padding included. The caller's code always comes last as
    // an i32, a bool is one byte padded up to the next field's alignment, and every u64 and
    // address sits on an 8-byte boundary. For example, resetAndLock has u64 at 0, u32 at 8, bool
    // at 12 and caller code at 16, making 24 bytes.
    std::vector<uint8_t> input;
};

void PrintTo(const MarshallingCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<MarshallingCase> cases() {
    // Every block ends with this value, so a request that dropped the caller's code or put it at
    // the wrong offset fails the byte comparison.
    const int32_t c = kCallerCode;
    return {
        // Switch state
        {"lockForReset", 0x200102, 4, [](auto& p, auto& s) { p.lockForReset(s); },
         Bytes(4).i32(0, c)},
        {"resetAndLock", 0x200103, 4, [](auto& p, auto& s) { p.resetAndLock(kA, 0x99, true, s); },
         Bytes(24).u64(0, kA).u32(8, 0x99).u8(12, 1).i32(16, c)},
        {"selfTest", 0x200104, 4, [](auto& p, auto& s) { p.selfTest(s); }, Bytes(4).i32(0, c)},
        {"lock", 0x200105, 4, [](auto& p, auto& s) { p.lock(s); }, Bytes(4).i32(0, c)},
        {"getSwitchStateBufferSize", 0x200106, 8,
         [](auto& p, auto& s) { p.getSwitchStateBufferSize(s); }, Bytes(4).i32(0, c)},
        {"setSwitchStateBufferSize", 0x200107, 4,
         [](auto& p, auto& s) { p.setSwitchStateBufferSize(2863, s); },
         Bytes(8).u32(0, 2863).i32(4, c)},
        {"executeCommandsAndUnlock", 0x200108, 4,
         [](auto& p, auto& s) { p.executeCommandsAndUnlock(kWords, 3, true, s); },
         Bytes(24).address(0, kWords).u32(8, 3).u8(12, 1).i32(16, c)},
        {"executeCommandsAndUnlockWithoutWords", 0x200108, 4,
         [](auto& p, auto& s) { p.executeCommandsAndUnlock(nullptr, 0, false, s); },
         Bytes(24).i32(16, c)},
        {"waitForSettle", 0x200109, 8, [](auto& p, auto& s) { p.waitForSettle(300, s); },
         Bytes(8).u32(0, 300).i32(4, c)},
        {"getSettlingTime", 0x20010A, 8, [](auto& p, auto& s) { p.getSettlingTime(s); },
         Bytes(4).i32(0, c)},
        {"setSettlingTime", 0x20010B, 4, [](auto& p, auto& s) { p.setSettlingTime(4500, s); },
         Bytes(8).u32(0, 4500).i32(4, c)},
        {"getSecondTiming", 0x20010C, 8, [](auto& p, auto& s) { p.getSecondTiming(s); },
         Bytes(4).i32(0, c)},
        {"setSecondTiming", 0x20010D, 4, [](auto& p, auto& s) { p.setSecondTiming(6000, s); },
         Bytes(8).u32(0, 6000).i32(4, c)},
        {"getRelayCount", 0x20010E, 8, [](auto& p, auto& s) { p.getRelayCount(77, s); },
         Bytes(8).u32(0, 77).i32(4, c)},
        {"setRelayCount", 0x20010F, 4, [](auto& p, auto& s) { p.setRelayCount(77, 1000, s); },
         Bytes(12).u32(0, 77).u32(4, 1000).i32(8, c)},
        {"isSettling", 0x200110, 8, [](auto& p, auto& s) { p.isSettling(s); }, Bytes(4).i32(0, c)},
        // The module's measurements
        {"configureTestPorts", 0x200200, 4, [](auto& p, auto& s) { p.configureTestPorts(2, s); },
         Bytes(8).u32(0, 2).i32(4, c)},
        {"readRawResistance", 0x200201, 8, [](auto& p, auto& s) { p.readRawResistance(s); },
         Bytes(4).i32(0, c)},
        {"readTemperature", 0x200202, 8, [](auto& p, auto& s) { p.readTemperature(s); },
         Bytes(4).i32(0, c)},
        // Device windows
        {"commitWindow", 0x208140, 4,
         [](auto& p, auto& s) { p.commitWindow(kWindow, kWindowLength, 16, 8, true, s); },
         Bytes(40).address(0, kWindow).u64(8, 15).u64(16, 16).u64(24, 8).u8(32, 1).i32(36, c)},
        {"getWindowCount", 0x208141, 16, [](auto& p, auto& s) { p.getWindowCount(s); },
         Bytes(4).i32(0, c)},
        {"copyWindowNames", 0x208142, 4, [](auto& p, auto& s) { p.copyWindowNames(gNames, s); },
         Bytes(16).address(0, gNames).i32(8, c)},
        {"getWindowSize", 0x208143, 16,
         [](auto& p, auto& s) { p.getWindowSize(kWindow, kWindowLength, s); },
         Bytes(24).address(0, kWindow).u64(8, 15).i32(16, c)},
        {"writeRange", 0x208144, 4,
         [](auto& p, auto& s) { p.writeRange(kWindow, kWindowLength, gData, 16, 8, true, s); },
         Bytes(48)
             .address(0, kWindow)
             .u64(8, 15)
             .address(16, gData)
             .u64(24, 16)
             .u64(32, 8)
             .u8(40, 1)
             .i32(44, c)},
        {"refreshAndReadRange", 0x208145, 4,
         [](auto& p, auto& s) { p.refreshAndReadRange(kWindow, kWindowLength, 16, 8, gOutput, s); },
         Bytes(48)
             .address(0, kWindow)
             .u64(8, 15)
             .u64(16, 16)
             .u64(24, 8)
             .address(32, gOutput)
             .i32(40, c)},
        {"writeCachedRange", 0x208146, 4,
         [](auto& p, auto& s) { p.writeCachedRange(kWindow, kWindowLength, gData, 16, 8, s); },
         Bytes(48)
             .address(0, kWindow)
             .u64(8, 15)
             .address(16, gData)
             .u64(24, 16)
             .u64(32, 8)
             .i32(40, c)},
        {"readRange", 0x208147, 4,
         [](auto& p, auto& s) { p.readRange(kWindow, kWindowLength, 16, 8, gOutput, s); },
         Bytes(48)
             .address(0, kWindow)
             .u64(8, 15)
             .u64(16, 16)
             .u64(24, 8)
             .address(32, gOutput)
             .i32(40, c)},
        {"refreshRange", 0x208148, 4,
         [](auto& p, auto& s) { p.refreshRange(kWindow, kWindowLength, 16, 8, s); },
         Bytes(40).address(0, kWindow).u64(8, 15).u64(16, 16).u64(24, 8).i32(32, c)},
        // Storage maps
        {"commitStorageMap", 0x208180, 4,
         [](auto& p, auto& s) { p.commitStorageMap(kMap, kMapLength, true, s); },
         Bytes(24).address(0, kMap).u64(8, 14).u8(16, 1).i32(20, c)},
        {"getStorageMapCount", 0x208181, 16, [](auto& p, auto& s) { p.getStorageMapCount(s); },
         Bytes(4).i32(0, c)},
        {"copyStorageMapNames", 0x208182, 4,
         [](auto& p, auto& s) { p.copyStorageMapNames(gNames, s); },
         Bytes(16).address(0, gNames).i32(8, c)},
        {"getElementCount", 0x208183, 16,
         [](auto& p, auto& s) { p.getElementCount(kMap, kMapLength, 0x40, s); },
         Bytes(24).address(0, kMap).u64(8, 14).u32(16, 0x40).i32(20, c)},
        {"getElementSize", 0x208184, 16,
         [](auto& p, auto& s) { p.getElementSize(kMap, kMapLength, 0x40, s); },
         Bytes(24).address(0, kMap).u64(8, 14).u32(16, 0x40).i32(20, c)},
        {"refreshStorageMap", 0x208185, 4,
         [](auto& p, auto& s) { p.refreshStorageMap(kMap, kMapLength, s); },
         Bytes(24).address(0, kMap).u64(8, 14).i32(16, c)},
        {"setRaw", 0x20818C, 4,
         [](auto& p, auto& s) { p.setRaw(kMap, kMapLength, 0x40, 3, 5, gData, 2, s); },
         Bytes(64)
             .address(0, kMap)
             .u64(8, 14)
             .u32(16, 0x40)
             .u64(24, 3)
             .u64(32, 5)
             .address(40, gData)
             .u64(48, 2)
             .i32(56, c)},
        {"getRaw", 0x2081A0, 4,
         [](auto& p, auto& s) { p.getRaw(kMap, kMapLength, 0x40, 3, 5, gOutput, 2, s); },
         Bytes(64)
             .address(0, kMap)
             .u64(8, 14)
             .u32(16, 0x40)
             .u64(24, 3)
             .u64(32, 5)
             .address(40, gOutput)
             .u64(48, 2)
             .i32(56, c)},
        {"isChecksumValid", 0x2081B5, 8,
         [](auto& p, auto& s) { p.isChecksumValid(kMap, kMapLength, s); },
         Bytes(24).address(0, kMap).u64(8, 14).i32(16, c)},
        // On-board controller
        {"arm00", 0x208100, 4, [](auto& p, auto& s) { p.armRequest00(kA, kB, 3, 4, true, s); },
         Bytes(32).u64(0, kA).u64(8, kB).u32(16, 3).u32(20, 4).u8(24, 1).i32(28, c)},
        {"arm01", 0x208101, 8, [](auto& p, auto& s) { p.armRequest01(kA, kB, 3, s); },
         Bytes(24).u64(0, kA).u64(8, kB).u32(16, 3).i32(20, c)},
        {"arm02", 0x208102, 4, [](auto& p, auto& s) { p.armRequest02(kA, kB, 3, true, s); },
         Bytes(32).u64(0, kA).u64(8, kB).u32(16, 3).u8(20, 1).i32(24, c)},
        {"arm03", 0x208103, 4, [](auto& p, auto& s) { p.armRequest03(kA, kB, 3, s); },
         Bytes(24).u64(0, kA).u64(8, kB).u32(16, 3).i32(20, c)},
        {"arm04", 0x208104, 16, [](auto& p, auto& s) { p.armRequest04(s); }, Bytes(4).i32(0, c)},
        {"arm05", 0x208105, 4, [](auto& p, auto& s) { p.armRequest05(kA, s); },
         Bytes(16).u64(0, kA).i32(8, c)},
        {"arm08", 0x208108, 4, [](auto& p, auto& s) { p.armRequest08(kA, kB, true, s); },
         Bytes(24).u64(0, kA).u64(8, kB).u8(16, 1).i32(20, c)},
        {"arm09", 0x208109, 4, [](auto& p, auto& s) { p.armRequest09(kA, kB, 3, 4, s); },
         Bytes(32).u64(0, kA).u64(8, kB).u32(16, 3).u32(20, 4).i32(24, c)},
        {"arm0A", 0x20810A, 8, [](auto& p, auto& s) { p.armRequest0A(kA, kB, 3, s); },
         Bytes(24).u64(0, kA).u64(8, kB).u32(16, 3).i32(20, c)},
        {"arm0B", 0x20810B, 4, [](auto& p, auto& s) { p.armRequest0B(kA, kB, 3, kD, kE, true, s); },
         Bytes(48).u64(0, kA).u64(8, kB).u32(16, 3).u64(24, kD).u64(32, kE).u8(40, 1).i32(44, c)},
        {"arm0C", 0x20810C, 16, [](auto& p, auto& s) { p.armRequest0C(kA, kB, 3, kD, s); },
         Bytes(40).u64(0, kA).u64(8, kB).u32(16, 3).u64(24, kD).i32(32, c)},
        {"arm0D", 0x20810D, 4, [](auto& p, auto& s) { p.armRequest0D(kA, kB, 3, kD, kE, s); },
         Bytes(48).u64(0, kA).u64(8, kB).u32(16, 3).u64(24, kD).u64(32, kE).i32(40, c)},
        {"arm0E", 0x20810E, 16, [](auto& p, auto& s) { p.armRequest0E(kA, kB, 3, kD, s); },
         Bytes(40).u64(0, kA).u64(8, kB).u32(16, 3).u64(24, kD).i32(32, c)},
        {"arm0F", 0x20810F, 4, [](auto& p, auto& s) { p.armRequest0F(kA, kB, 3, kD, true, s); },
         Bytes(40).u64(0, kA).u64(8, kB).u32(16, 3).u64(24, kD).u8(32, 1).i32(36, c)},
        {"arm10", 0x208110, 4, [](auto& p, auto& s) { p.armRequest10(kA, kB, 3, kD, s); },
         Bytes(40).u64(0, kA).u64(8, kB).u32(16, 3).u64(24, kD).i32(32, c)},
        {"arm11", 0x208111, 8,
         [](auto& p, auto& s) { p.armRequest11(kA, kB, 3, gInOut, kD, kE, s); },
         Bytes(48).u64(0, kA).u64(8, kB).u32(16, 3).u32(20, 0x51).u64(24, kD).u64(32, kE).i32(40,
                                                                                              c)},
        {"arm12", 0x208112, 16, [](auto& p, auto& s) { p.armRequest12(s); }, Bytes(4).i32(0, c)},
        {"arm13", 0x208113, 4, [](auto& p, auto& s) { p.armRequest13(kA, s); },
         Bytes(16).u64(0, kA).i32(8, c)},
    };
}

class RequestMarshallingTest : public testing::TestWithParam<MarshallingCase> {
protected:
    // armRequest11 may write its in-out argument, so the value is reset before every case to keep
    // the expected 0x51 at offset 20 true.
    void SetUp() override { gInOut = 0x51; }
    kztest::StandinModule module;
};

TEST_P(RequestMarshallingTest, SendsCodeSizesAndInputBlockExactly) {
    const MarshallingCase& c = GetParam();
    // A status holding a positive code (a warning) still lets the request go out, and it puts 7
    // where the caller's code belongs in the block.
    tStatus status = kztest::statusHolding(kCallerCode);

    c.call(module.proxy, status);

    // Exactly one request must be recorded per call, which shows that each method makes a single
    // driver request.
    const auto requests = kzdriver::recordedRequests();
    ASSERT_EQ(requests.size(), 1u);
    const kzdriver::RecordedRequest& sent = requests[0];
    EXPECT_EQ(sent.interfacePath, module.path);
    EXPECT_EQ(sent.code, c.code);
    kzhx6::nKZVOLD000::DeviceInterfaceRequest block;
    // The header of the sent block is copied into a DeviceInterfaceRequest so its fields can be
    // checked one by one.
    std::memcpy(&block, sent.block.data(), sizeof block);
    // The input and output pointers must be set, the sizes must match the case, and returnedSize
    // and reserved must both go out as zero.
    EXPECT_NE(block.input, 0u);
    EXPECT_NE(block.output, 0u);
    EXPECT_EQ(block.inputSize, c.input.size());
    EXPECT_EQ(block.outputSize, c.outSize);
    EXPECT_EQ(block.returnedSize, 0u);
    EXPECT_EQ(block.reserved, 0u);
    // A byte-for-byte comparison, so padding bytes left with stray values fail as well.
    EXPECT_EQ(sent.input, c.input);
}

TEST_P(RequestMarshallingTest, SendsNothingWhenTheStatusHoldsAnError) {
    // A negative code is an error: every request must then return without calling the driver.
    tStatus status = kztest::statusHolding(-5);
    // armRequest11 takes gInOut by reference, so its value is saved to show the in-out argument is
    // left untouched when nothing is sent.
    const uint32_t inOut = gInOut;

    GetParam().call(module.proxy, status);

    EXPECT_TRUE(kzdriver::recordedRequests().empty());
    EXPECT_EQ(status.code, -5);
    // The status must keep its own file "test" as well as its code, so the early return does not
    // rewrite it.
    EXPECT_STREQ(status.file, "test");
    EXPECT_EQ(gInOut, inOut);
}

// Each case's name becomes its test name, so the names must be unique and made only of letters,
// digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(AllRequests, RequestMarshallingTest, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<MarshallingCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
