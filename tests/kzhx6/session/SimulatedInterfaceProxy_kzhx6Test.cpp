/*
 * Exercises the simulated kzhx6 interface proxy, which is built with no device behind it: the
 * constructor copies an optional initial switch-state buffer and keeps the settling time and
 * second timing it is given. Measurement, controller and device-file calls give fixed answers. The
 * window and storage-map dispatchers start empty and pass readRange, writeRange and storage-map
 * calls on to whatever objects a test registers with them. The switch state is read back only
 * between lock and executeCommandsAndUnlock. Storage-map names may carry a version suffix, which
 * is checked against the registered map.
 */
#include "kzhx6/session/SimulatedInterfaceProxy_kzhx6.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "deviceWindow/SimulatedDeviceWindow.h"
#include "kzRegiTools/RegistryObjects.h"
#include "kzRegiTools/StatusCodes.h"
#include "kzvold/StatusCodes.h"

namespace {

using kzhx6::nKZVOLD000::MemoryMapping;
using kzhx6_driversharedsource::SimulatedInterfaceProxy_kzhx6;
using nKZVOLDS100::tStatus;

// Codes the window and storage-map lookups leave in the status. The three negative ones fail the
// call; kVersionNewer is positive, and the version test still expects a count alongside it.
constexpr int64_t kNotRegistered = -240024;
constexpr int64_t kVersionRequired = -240023;
constexpr int64_t kVersionTooOld = -240000;
constexpr int64_t kVersionNewer = 240000;

// With a null source and size 0 there is no initial switch state, so the buffer size starts at 0.
// EXPECT is used instead of ASSERT because GoogleTest's ASSERT macros can only appear in functions
// returning void.
std::unique_ptr<SimulatedInterfaceProxy_kzhx6> freshModule(uint32_t settlingTime = 3000,
                                                           uint32_t secondTiming = 5000) {
    tStatus status;
    auto module = std::make_unique<SimulatedInterfaceProxy_kzhx6>(nullptr, 0, settlingTime,
                                                                  secondTiming, status);
    EXPECT_FALSE(status.isError());
    return module;
}

// The committed switch state as a caller sees it under the lock.
std::vector<uint8_t> switchStateOf(kzhx6::iInterfaceProxy_switch& module) {
    tStatus status;
    module.lock(status);
    const uint32_t size = module.getSwitchStateBufferSize(status);
    MemoryMapping mapping;
    // Window 1 in mode 1 is mapped for size bytes. The bytes are copied into the vector before
    // unmap, so the result does not depend on the mapping.
    const auto* bytes = static_cast<const uint8_t*>(module.map(1, size, 1, mapping, status));
    std::vector<uint8_t> result(bytes, bytes + size);
    module.unmap(mapping);
    // Passes no commands and releases the lock taken above, so the next caller can take it again.
    module.executeCommandsAndUnlock(nullptr, 0, false, status);
    EXPECT_FALSE(status.isError());
    return result;
}

// The module's own measurements answer alike whatever the status holds, and leave it alone.
TEST(SimulatedInterfaceProxy_kzhx6Test, HasNoTestPortsAndNoSensor) {
    const auto module = freshModule();
    kzhx6::iInterfaceProxy_kzhx6& whole = *module;
    // Covers a zero, a negative and a positive code. Each must give the same answers and come back
    // unchanged.
    for (const int64_t code : {int64_t{0}, int64_t{-11}, int64_t{7}}) {
        SCOPED_TRACE(code);
        tStatus status;
        status.code = code;

        whole.configureTestPorts(3, status);
        EXPECT_EQ(whole.readRawResistance(status), 4095u);
        EXPECT_EQ(whole.readTemperature(status), 0u);

        EXPECT_EQ(status.code, code);
    }
}

TEST(SimulatedInterfaceProxy_kzhx6Test, StartsWithTheTimingItIsGiven) {
    const auto module = freshModule(1234, 77);
    tStatus status;

    EXPECT_EQ(module->getSettlingTime(status), 1234u);
    EXPECT_EQ(module->getSecondTiming(status), 77u);
    // Zero, because freshModule passes no initial switch state.
    EXPECT_EQ(module->getSwitchStateBufferSize(status), 0u);
    EXPECT_FALSE(status.isError());
}

TEST(SimulatedInterfaceProxy_kzhx6Test, CopiesTheInitialSwitchStateOnce) {
    std::vector<uint8_t> source(48);
    for (size_t at = 0; at < source.size(); ++at) {
        // Each byte is at*3+1: 1, 4, 7 up to 142 at index 47. All values are distinct and below
        // 256, so a shifted or truncated copy would not compare equal.
        source[at] = static_cast<uint8_t>(at * 3 + 1);
    }
    const std::vector<uint8_t> original = source;
    tStatus status;
    SimulatedInterfaceProxy_kzhx6 module(source.data(), source.size(), 1, 2, status);
    ASSERT_FALSE(status.isError());
    // Zeroing the caller's buffer after construction shows the module kept its own copy rather
    // than a pointer into source.
    std::fill(source.begin(), source.end(), 0);

    EXPECT_EQ(module.getSwitchStateBufferSize(status), 48u);
    EXPECT_EQ(switchStateOf(module), original);
}

TEST(SimulatedInterfaceProxy_kzhx6Test, AStatusHoldingAnErrorBuildsNothing) {
    const uint8_t source[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    tStatus status;
    // An error already in the status makes the constructor do nothing and leaves -17 in place.
    status.code = -17;

    SimulatedInterfaceProxy_kzhx6 module(source, sizeof source, 1, 2, status);

    EXPECT_EQ(status.code, -17);
    // A fresh status keeps the query from being skipped because of the -17.
    tStatus fresh;
    EXPECT_EQ(module.getSwitchStateBufferSize(fresh), 0u);
}

TEST(SimulatedInterfaceProxy_kzhx6Test, HasNoDeviceFileAndNoController) {
    const auto module = freshModule();
    kzhx6::iInterfaceProxy_kzhx6& whole = *module;
    uint8_t bytes[4] = {};
    tStatus request;
    tStatus read;
    tStatus write;
    tStatus arm;

    whole.request(0x200105, bytes, 4, bytes, 4, request);
    whole.read(bytes, 4, read);
    whole.write(bytes, 4, write);

    // Each call has its own status, so one failure cannot hide behind another.
    for (const tStatus* status : {&request, &read, &write}) {
        EXPECT_EQ(status->code, nKZVOLDS100::kzvolderr_featureUnsupported);
    }
    // arm uses its own status so that its success is judged apart from the three unsupported
    // calls.
    EXPECT_EQ(whole.armRequest04(arm), 0u);
    EXPECT_EQ(whole.armRequest12(arm), 0u);
    EXPECT_FALSE(arm.isError());
}

TEST(SimulatedInterfaceProxy_kzhx6Test, ItsRegistriesStartEmpty) {
    const auto module = freshModule();
    kzhx6::iInterfaceProxy_kzhx6& whole = *module;
    tStatus counts;
    tStatus window;
    tStatus map;

    EXPECT_EQ(whole.getWindowCount(counts), 0u);
    EXPECT_EQ(whole.getStorageMapCount(counts), 0u);
    // Names are passed with explicit lengths: 15 is the length of "zpc3FlashWindow" and 8 that of
    // "baseline".
    EXPECT_EQ(whole.getWindowSize("zpc3FlashWindow", 15, window), 0u);
    EXPECT_FALSE(whole.isChecksumValid("baseline", 8, map));

    EXPECT_FALSE(counts.isError());
    // The counts succeed while the name lookups fail, so each group is checked in its own status.
    EXPECT_EQ(window.code, kNotRegistered);
    EXPECT_EQ(map.code, kNotRegistered);
}

TEST(SimulatedInterfaceProxy_kzhx6Test, WindowRequestsReachTheWindowsRegisteredWithIt) {
    const auto module = freshModule();
    tStatus status;
    // A 64-byte window; the write and read below cover bytes 10 to 13, well inside it.
    devicewindow::SimulatedDeviceWindow window(64, status);
    // Registered as "flash", which is why the calls below pass the name length 5.
    module->deviceWindowDispatcher().registerObject("flash", &window, status);
    kzhx6::iInterfaceProxy_kzhx6& whole = *module;
    const uint8_t written[4] = {9, 8, 7, 6};
    uint8_t read[4] = {};

    whole.writeRange("flash", 5, written, 10, sizeof written, false, status);
    whole.readRange("flash", 5, 10, sizeof read, read, status);

    ASSERT_FALSE(status.isError());
    EXPECT_EQ(std::memcmp(read, written, sizeof read), 0);
    EXPECT_EQ(whole.getWindowCount(status), 1u);
    EXPECT_EQ(whole.getWindowSize("flash", 5, status), 64u);
    // The module's own window registry is not that of the other proxies.
    EXPECT_EQ(whole.getStorageMapCount(status), 0u);
}

// A map registered with version and oldest compatible version 1.0.0d1.
struct VersionedLookup {
    // The full name requested, with or without a version suffix.
    const char* name;
    // The status code the lookup is expected to leave.
    int64_t code;
};

TEST(SimulatedInterfaceProxy_kzhx6Test, StorageMapRequestsCheckTheRequestedVersion) {
    // Traced against a map named "words": no suffix gives kVersionRequired, the exact version
    // gives 0, d2 is newer, 0.9.0f5 is older than the oldest compatible version, and an
    // unregistered base name gives kNotRegistered even with a valid version.
    const VersionedLookup lookups[] = {
        {"words", kVersionRequired},          {"words_Ver1.0.0d1", 0},
        {"words_Ver1.0.0d2", kVersionNewer},  {"words_Ver0.9.0f5", kVersionTooOld},
        {"other_Ver1.0.0d1", kNotRegistered},
    };
    const auto module = freshModule();
    kztest::WindowWithMap registered;
    tStatus status;
    module->storageMapDispatcher().registerObject("words", &registered.map, status);
    ASSERT_FALSE(status.isError());
    kzhx6::iInterfaceProxy_kzhx6& whole = *module;

    for (const VersionedLookup& lookup : lookups) {
        SCOPED_TRACE(lookup.name);
        tStatus answer;
        // strlen gives the length without the terminator, matching how the other calls pass sizeof
        // name - 1.
        const uint64_t count =
            whole.getElementCount(lookup.name, static_cast<uint32_t>(std::strlen(lookup.name)),
                                  kztest::WordsStorageMap::kWords, answer);
        EXPECT_EQ(answer.code, lookup.code);
        // A newer requested version is a warning: the map still answers.
        EXPECT_EQ(count, answer.isError() ? 0u : 4u);
    }
}

TEST(SimulatedInterfaceProxy_kzhx6Test, StorageMapValuesTravelThroughTheRegisteredMap) {
    const auto module = freshModule();
    kztest::WindowWithMap registered;
    tStatus status;
    module->storageMapDispatcher().registerObject("words", &registered.map, status);
    kzhx6::iInterfaceProxy_kzhx6& whole = *module;
    const uint32_t written[2] = {0x11223344u, 0x55667788u};
    uint32_t read[2] = {};
    const char name[] = "words_Ver1.0.0d1";

    // sizeof name is 17, so 16 characters are passed, leaving out the terminator. setRaw and
    // getRaw take the same element, index, count and size arguments, so the read covers exactly
    // what was written.
    whole.setRaw(name, sizeof name - 1, kztest::WordsStorageMap::kWords, 1, 2, written, 4, status);
    // The commit and the refresh sit between set and get, so the values are read back only after
    // passing through both.
    whole.commitStorageMap(name, sizeof name - 1, false, status);
    whole.refreshStorageMap(name, sizeof name - 1, status);
    whole.getRaw(name, sizeof name - 1, kztest::WordsStorageMap::kWords, 1, 2, read, 4, status);

    ASSERT_FALSE(status.isError());
    EXPECT_EQ(read[0], written[0]);
    EXPECT_EQ(read[1], written[1]);
    // After the commit above, the map reports a valid checksum.
    EXPECT_TRUE(whole.isChecksumValid(name, sizeof name - 1, status));
    EXPECT_EQ(whole.getStorageMapCount(status), 1u);
}

}  // namespace
