// The diagnostic devices that the factory makes for stored entries: an in-memory one for a
// simulated module, and for an installed module one that resets and self-tests it through the
// fake core library, found on the loader path that CTest gives this program.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kzjsonconfig_sae/SnapshotSource.h"
#include "kzjsonconfig_sae/deviceInterface/SimulatedDiagnosticDevice.h"
#include "kzswitch_sae/DiagnosticDeviceFactory.h"
#include "kzswitch_sae/FakeCoreLibrary.h"
#include "kzswitch_sae/deviceInterface/DiagnosticDevice.h"
#include "kzswitch_sae/kzhx6_wrapper/CoreLibrary.h"
#include "support/RaisedError.h"

namespace kzswitch_sae {
namespace {

using kzjsonconfig_sae::DiagnosticDeviceInterface;
using kztest::coreLibraryLoaded;
using kztest::FakeCoreLibrary;

// Token of the installed module; the unknown-item case uses the same form with a bus number that
// no entry has.
constexpr char kToken[] = "PCI:1e4a/3/0";
constexpr char kSimulatedToken[] = "0b7c5a52-3f0e-4c1a-9d2e-5b8f1c7e6a10";
// Expected both when the factory is asked for a token with no entry and when an existing device's
// entry has since been removed.
constexpr auto kItemNotFound = static_cast<int32_t>(0xBFFA917F);
// Expected from reset and self-test when the core library cannot be found on the loader path.
constexpr int32_t kInvalidParameter = -52005;

// Stored entry of a real module in the given topology. The topology is spliced into the JSON text
// as it is, so it must hold no quote or backslash.
std::string installed(const char* topology) {
    return std::string(R"({"alias": "Mux", "simulated": false, "configured_topology": ")") +
           topology + "\"}";
}
// Snapshot of a module that is reported now, at the given interface path.
std::string present(const char* path) {
    return std::string(R"({"is_present": true, "interface_path": ")") + path + "\"}";
}

class DiagnosticDeviceTest : public testing::Test {
protected:
    // Takes ownership of the factory's raw result so each device is freed at the end of its test.
    // The factory looks the token up in configuration_ here, so an unknown token already fails at
    // this call.
    std::unique_ptr<DiagnosticDeviceInterface> make(const char* token) {
        return std::unique_ptr<DiagnosticDeviceInterface>(factory_.create(token));
    }

    kzjsonconfig_sae::SnapshotSource configuration_;
    // Declared after configuration_ so that the pointer it keeps refers to a member that is
    // already constructed.
    DiagnosticDeviceFactory factory_{&configuration_};
};

// Fixed order of the flags, so a whole capability set compares as one vector; the first and third
// are reset and self-test.
std::vector<bool> capabilities(DiagnosticDeviceInterface& device) {
    return {device.canReset(),         device.canResetMode1(),    device.canSelfTest(),
            device.canSelfTestMode1(), device.canSelfTestMode2(), device.canSelfCalibrate(),
            device.supportsExternalCalibration(), device.canWriteExternalCalibration()};
}

TEST_F(DiagnosticDeviceTest, ASimulatedEntryGetsADeviceThatOnlyResetsAndSelfTestsAtOnce) {
    FakeCoreLibrary fake;
    ASSERT_TRUE(fake.open()) << ::dlerror();
    // The fake is opened and cleared even for a simulated module so that an empty log at the end
    // proves neither call reached the core library.
    fake.clear();
    configuration_.add(kSimulatedToken, R"({"alias": "Sim", "simulated": true})",
                       R"({"is_present": true})");
    const auto device = make(kSimulatedToken);
    ASSERT_NE(dynamic_cast<kzjsonconfig_sae::SimulatedDiagnosticDevice*>(device.get()), nullptr);
    EXPECT_EQ(capabilities(*device),
              (std::vector<bool>{true, false, true, false, false, false, false, false}));
    EXPECT_FALSE(device->checkCalibrationPassword(""));
    device->reset(nullptr);
    device->selfTest(nullptr);
    EXPECT_TRUE(fake.calls().empty());
}

TEST_F(DiagnosticDeviceTest, AnInstalledModuleIsResetInItsCurrentTopologyOnItsCurrentPath) {
    FakeCoreLibrary fake;
    ASSERT_TRUE(fake.open()) << ::dlerror();
    fake.clear();
    // Made while the module is absent: its path comes only later.
    configuration_.add(kToken, installed("6611/2-Wire 64x1 Mux"), R"({"is_present": false,
        "interface_path": ""})");
    // Created while the entry has an empty path. Later resets still reach the module, so the
    // device must read the entry at each call and not when it is made.
    const auto device = make(kToken);
    ASSERT_NE(dynamic_cast<DiagnosticDevice*>(device.get()), nullptr);
    EXPECT_EQ(capabilities(*device),
              (std::vector<bool>{true, false, true, false, false, false, false, false}));

    configuration_.add(kToken, installed("6611/2-Wire 64x1 Mux"), present("/dev/kz/hx6_3"));
    device->reset(nullptr);
    // The entry is replaced with a new topology and path before the second reset. The log below
    // shows each reset using the values stored at that moment, and the self-test using hx6_4.
    configuration_.add(kToken, installed("6611/2-Wire Quad 16x1 Mux"), present("/dev/kz/hx6_4"));
    device->reset(nullptr);
    device->selfTest(nullptr);
    // Fields appear in the order path, then topology; each field ends in a separator, so the
    // logged lines end in '|'.
    EXPECT_EQ(fake.calls(),
              (std::vector<std::string>{
                  "kzhx6_sessionless_reset|/dev/kz/hx6_3|6611/2-Wire 64x1 Mux|",
                  "kzhx6_sessionless_reset|/dev/kz/hx6_4|6611/2-Wire Quad 16x1 Mux|",
                  "kzhx6_sessionless_selfTest|/dev/kz/hx6_4|"}));
}

TEST_F(DiagnosticDeviceTest, AnUnknownOrDeletedItemFailsWithTheLookupsStatus) {
    EXPECT_EQ(kztest::raisedBy([&] { make("PCI:1e4a/9/0"); }).code, kItemNotFound);
    configuration_.add(kToken, installed("6611/2-Wire 64x1 Mux"), present("/dev/kz/hx6_3"));
    const auto device = make(kToken);
    // The device outlives its entry. Its next reset raises the same lookup code that the factory
    // raised for an unknown token.
    configuration_.data().removeDeviceEntry(kToken);
    EXPECT_EQ(kztest::raisedBy([&] { device->reset(nullptr); }).code, kItemNotFound);
}

// Run by its own CTest entry, without the fake on the loader path.
TEST_F(DiagnosticDeviceTest, WithoutCoreLibraryAResetFailsAndLeavesNothingLoaded) {
    // Precondition: this case runs where the fake cannot be loaded. If the library were already
    // loaded, the closing check could not show that a failed reset unloads it again.
    ASSERT_FALSE(coreLibraryLoaded());
    configuration_.add(kToken, installed("6611/2-Wire 64x1 Mux"), present("/dev/kz/hx6_3"));
    const auto device = make(kToken);
    EXPECT_EQ(kztest::raisedBy([&] { device->reset(nullptr); }).code, kInvalidParameter);
    EXPECT_EQ(kztest::raisedBy([&] { device->selfTest(nullptr); }).code, kInvalidParameter);
    EXPECT_FALSE(coreLibraryLoaded());
}

}  // namespace
}  // namespace kzswitch_sae
