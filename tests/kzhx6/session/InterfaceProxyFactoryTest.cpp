/*
 * Checks the three ways InterfaceProxyFactory gives out a module. openDevice works on a device
 * tree built for each test: it must check the path and refuse bad ones before any driver request
 * is sent. openSimulatedDevice works from capabilities and a topology name.
 * openSimulatedWithDeviceState copies a device's switch state and timing while holding that
 * device's lock. Helpers read and change the committed switch state through lock, map, unmap and
 * executeCommandsAndUnlock, and measure the smallest and largest topology of a model. Those sizes
 * drive tests that keep a mapping across resets to a larger topology and back.
 */
#include "kzhx6/session/InterfaceProxyFactory.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "capabilities/CapabilityRegistry.h"
#include "kzdriver/StandinDriver.h"
#include "kzhx6/session/ResetToTopology.h"
#include "kzhx6_driverSharedSource/kernelInterface/RequestCodes.h"
#include "kzvold/StatusCodes.h"
#include "sass/RAIISwitch/RAIISwitch.h"
#include "sass/kernelResourceLock/AutoSwitchStateBufferLock.h"
#include "sass/simulatedInterfaceProxy/SimulatedInterfaceProxy_switch.h"
#include "support/RaisedError.h"

namespace {

using kzhx6::iInterfaceProxy_kzhx6;
using kzhx6::nKZVOLD000::MemoryMapping;
using nKZVOLDS100::tStatus;

// Codes compared by value; where a test also checks the error constant, the name goes with the
// code, for example kNullPointer with KZHX6_ERR_NULL_POINTER.
constexpr int32_t kNullPointer = static_cast<int32_t>(0xBFFA0058u);
constexpr int32_t kInvalidResourceDescriptor = static_cast<int32_t>(0xBFFA4002u);
constexpr int32_t kNotInitialized = static_cast<int32_t>(0xBFFA001Du);
constexpr int32_t kInvalidTopology = static_cast<int32_t>(0xBFFA400Du);
constexpr char kNotInitializedComment[] =
    "Failed - SwitchState should be allocated before opening a simulated session to this "
    "device.";

const ascapsu::CapabilitiesInterface& capabilitiesOf(uint32_t model) {
    // Maps the model number to its product id and dereferences the capabilities found for it, so
    // the model must be a known one.
    return *ascapsu::capabilitiesForProductId(ascapsu::capabilityRegistry(),
                                              kzdriver::findModel(model)->productId);
}

std::string firstTopologyOf(uint32_t model) {
    // The map's first entry, which is the topology that sorts first in the capability map.
    return capabilitiesOf(model).getTopologyCaps().begin()->first;
}

void expectUnknownPath(const kztest::RaisedError& error, const std::string& path) {
    EXPECT_EQ(error.code, kInvalidResourceDescriptor);
    EXPECT_EQ(error.errorConstant, "KZHX6_ERR_INVALID_RESOURCE_DESCRIPTOR");
    EXPECT_EQ(error.component, "kzhx6");
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    // An unknown path carries only the path itself as an invalid identifier, with no comment or
    // length entry.
    EXPECT_EQ(error.orderedData,
              "[" + kztest::stringUsageEntry("kUsageTypeInvalidIdentifier", path) + "]");
}

// The committed switch state of a module as a caller sees it under the lock.
std::vector<uint8_t> switchStateOf(kzhx6::iInterfaceProxy_switch& module) {
    tStatus status;
    // Locks, maps the whole buffer, copies it out, unmaps, then unlocks with commit false, so
    // reading leaves the committed state as it was; a failed map yields an empty vector.
    module.lock(status);
    const uint32_t size = module.getSwitchStateBufferSize(status);
    MemoryMapping mapping;
    const auto* bytes = static_cast<const uint8_t*>(module.map(1, size, 1, mapping, status));
    std::vector<uint8_t> result;
    if (bytes != nullptr) {
        result.assign(bytes, bytes + size);
    }
    module.unmap(mapping);
    module.executeCommandsAndUnlock(nullptr, 0, false, status);
    EXPECT_FALSE(status.isError()) << status.code;
    return result;
}

// Changes one byte of the module's switch state and commits it.
void changeSwitchState(kzhx6::iInterfaceProxy_switch& module, size_t at) {
    tStatus status;
    // Same sequence as switchStateOf, but the unlock commits; an ASSERT failing here returns only
    // from this helper, not from the calling test.
    module.lock(status);
    const uint32_t size = module.getSwitchStateBufferSize(status);
    MemoryMapping mapping;
    auto* bytes = static_cast<uint8_t*>(module.map(1, size, 1, mapping, status));
    ASSERT_NE(bytes, nullptr);
    // XOR with a non-zero mask always changes the byte, whatever it held.
    bytes[at] ^= 0xA5;
    module.unmap(mapping);
    module.executeCommandsAndUnlock(nullptr, 0, true, status);
    ASSERT_FALSE(status.isError()) << status.code;
}

// ---- openDevice ----------------------------------------------------------------------------

TEST(OpenDeviceTest, ANullPathIsRefused) {
    const kztest::RaisedError error =
        kztest::raisedBy([] { kzhx6::InterfaceProxyFactory().openDevice(nullptr); });

    // The null path is refused before any lookup, with a comment that names the parameter.
    EXPECT_EQ(error.code, kNullPointer);
    EXPECT_EQ(error.errorConstant, "KZHX6_ERR_NULL_POINTER");
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    EXPECT_EQ(error.orderedData,
              "[" + kztest::commentEntry("Null Pointer - variable name: interfacePath") + "]");
}

TEST(OpenDeviceTest, APathOver256CharactersIsRefusedByItsLength) {
    kzdriver::DeviceTree tree;
    const std::string listed = tree.addModule();
    // Even a listed module's path: the length is checked first.
    const std::string path = listed + std::string(257 - listed.size(), 'x');
    ASSERT_EQ(path.size(), 257u);

    const kztest::RaisedError error =
        kztest::raisedBy([&] { kzhx6::InterfaceProxyFactory().openDevice(path.c_str()); });

    EXPECT_EQ(error.code, kInvalidResourceDescriptor);
    EXPECT_EQ(error.errorConstant, "KZHX6_ERR_INVALID_RESOURCE_DESCRIPTOR");
    EXPECT_EQ(error.orderedData,
              R"([{"type":"usage","usage":"kUsageTypeMaxIdentifierLength","value":256,)"
              R"("value_type":"int32_t"}])");
    EXPECT_TRUE(kzdriver::recordedRequests().empty());
}

TEST(OpenDeviceTest, A256CharacterPathThatNamesNoModuleIsUnknown) {
    kzdriver::DeviceTree tree;
    tree.addModule();
    const std::string prefix = tree.folder() + "/dev/";
    // Exactly 256 characters passes the length check, so the limit is inclusive and the refusal is
    // the unknown-path one instead.
    const std::string path = prefix + std::string(256 - prefix.size(), 'k');
    ASSERT_EQ(path.size(), 256u);

    expectUnknownPath(
        kztest::raisedBy([&] { kzhx6::InterfaceProxyFactory().openDevice(path.c_str()); }), path);
}

TEST(OpenDeviceTest, OpensAListedModuleWithoutSendingAnything) {
    kzdriver::DeviceTree tree;
    tree.addModule({6610, "A", "slot1", "0", ""});
    const std::string path = tree.addModule({6630, "B", "slot2", "0", ""});

    std::unique_ptr<iInterfaceProxy_kzhx6> module(
        kzhx6::InterfaceProxyFactory().openDevice(path.c_str()));

    ASSERT_NE(module, nullptr);
    // Opening sends nothing; the first request appears only with getSettlingTime and is addressed
    // to the second module's path, not the first.
    EXPECT_TRUE(kzdriver::recordedRequests().empty());
    tStatus status;
    EXPECT_EQ(module->getSettlingTime(status), kzdriver::findModel(6630)->settlingTime);
    EXPECT_FALSE(status.isError());
    const std::vector<kzdriver::RecordedRequest> sent = kzdriver::recordedRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].interfacePath, path);
}

TEST(OpenDeviceTest, AnEntryWhosePathCannotBeReadDoesNotHideTheOthers) {
    kzdriver::DeviceTree tree;
    // Sorted before the module; its interface folder holds no interfacePath file.
    tree.makeDirectory(std::string("aaa/deviceInterfaces/") + kzdriver::kInterfaceName + "\\0");
    const std::string path = tree.addModule({6620, "A", "slot1", "0", ""});

    std::unique_ptr<iInterfaceProxy_kzhx6> module(
        kzhx6::InterfaceProxyFactory().openDevice(path.c_str()));

    EXPECT_NE(module, nullptr);
}

// A path that the driver does not list never reaches the device file.
struct RefusedPath {
    // A case name and a function that builds the refused path from the tree and the listed path.
    const char* name;
    std::string (*make)(kzdriver::DeviceTree& tree, const std::string& listed);
};

// Prints the case name, so gtest shows it instead of the struct's bytes.
void PrintTo(const RefusedPath& path, std::ostream* out) {
    *out << path.name;
}

const RefusedPath kRefusedPaths[] = {
    {"empty", [](kzdriver::DeviceTree&, const std::string&) { return std::string(); }},
    {"other letter case",
     [](kzdriver::DeviceTree&, const std::string& listed) {
         std::string path = listed;
         // rfind finds the last "kzhx6" in the path, the device file name, and capitals there must
         // not match, so paths compare byte for byte.
         path.replace(path.rfind("kzhx6"), 5, "KZHX6");
         return path;
     }},
    {"trailing slash",
     [](kzdriver::DeviceTree&, const std::string& listed) { return listed + "/"; }},
    {"trailing newline",
     [](kzdriver::DeviceTree&, const std::string& listed) { return listed + "\n"; }},
    {"prefix of a listed path",
     [](kzdriver::DeviceTree&, const std::string& listed) {
         return listed.substr(0, listed.size() - 1);
     }},
    {"the same file by another spelling",
     [](kzdriver::DeviceTree& tree, const std::string& listed) {
         return tree.folder() + "/dev/../dev/" + listed.substr(listed.rfind('/') + 1);
     }},
    {"a module file the driver does not list",
     [](kzdriver::DeviceTree& tree, const std::string&) {
         const std::string path = tree.folder() + "/dev/kzhx6-unlisted";
         // This device file really exists and opens, yet the driver does not list it, so it is
         // refused.
         kzdriver::createDeviceFile(path, 6610);
         return path;
     }},
    {"a file outside the driver",
     [](kzdriver::DeviceTree&, const std::string&) { return std::string("/dev/null"); }},
};

class RefusedPathTest : public testing::TestWithParam<RefusedPath> {};

TEST_P(RefusedPathTest, IsUnknownBeforeAnythingIsOpenedOrSent) {
    kzdriver::DeviceTree tree;
    const std::string listed = tree.addModule({6610, "A", "slot1", "0", ""});
    const std::string path = GetParam().make(tree, listed);

    const kztest::RaisedError error =
        kztest::raisedBy([&] { kzhx6::InterfaceProxyFactory().openDevice(path.c_str()); });

    EXPECT_EQ(error.code, kInvalidResourceDescriptor);
    // Only the usage name is checked, because some of these paths, such as the empty one, would
    // not print back as given.
    EXPECT_NE(error.orderedData.find("\"kUsageTypeInvalidIdentifier\""), std::string::npos);
    EXPECT_TRUE(kzdriver::recordedRequests().empty());
}

// gtest names allow only letters, digits and underscores, so "trailing slash" becomes
// trailing_slash.
INSTANTIATE_TEST_SUITE_P(Paths, RefusedPathTest, testing::ValuesIn(kRefusedPaths),
                         [](const testing::TestParamInfo<RefusedPath>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name)) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST(OpenDeviceTest, AListedPathWhoseDeviceFileDoesNotOpenIsUnknown) {
    kzdriver::DeviceTree tree;
    const std::string path = tree.addModule();
    // The module stays listed, but its device file is gone, so the open fails and gives the same
    // unknown-path refusal.
    ASSERT_EQ(std::remove(path.c_str()), 0);

    expectUnknownPath(
        kztest::raisedBy([&] { kzhx6::InterfaceProxyFactory().openDevice(path.c_str()); }), path);
}

TEST(OpenDeviceTest, WithoutModulesEveryPathIsUnknown) {
    kzdriver::DeviceTree tree;
    // The tree holds no module, so even a well-formed device path is unknown.
    const std::string path = tree.folder() + "/dev/kzhx6-device0";

    expectUnknownPath(
        kztest::raisedBy([&] { kzhx6::InterfaceProxyFactory().openDevice(path.c_str()); }), path);
}

// ---- openSimulatedDevice -------------------------------------------------------------------

struct ModelTiming {
    // A model number and the settling time, in microseconds, expected from its simulated module.
    uint32_t model;
    uint32_t settlingTime;  // microseconds
};

class OpenSimulatedDeviceTest : public testing::TestWithParam<ModelTiming> {};

TEST_P(OpenSimulatedDeviceTest, GivesAModuleWithTheModelsTimingSetToTheTopology) {
    const ascapsu::CapabilitiesInterface& capabilities = capabilitiesOf(GetParam().model);
    for (const auto& entry : capabilities.getTopologyCaps()) {
        SCOPED_TRACE(entry.first);
        std::unique_ptr<iInterfaceProxy_kzhx6> module(
            kzhx6::InterfaceProxyFactory().openSimulatedDevice(capabilities, entry.first.c_str()));
        tStatus status;

        // A fresh simulated module reports the model's timing, temperature 0 and raw resistance
        // 4095; a RAIISwitch over it must read back the topology it was opened with.
        EXPECT_EQ(module->getSettlingTime(status), GetParam().settlingTime);
        EXPECT_EQ(module->getSecondTiming(status),
                  static_cast<uint32_t>(capabilities.getTimingCaps().secondTiming));
        EXPECT_EQ(module->readTemperature(status), 0u);
        EXPECT_EQ(module->readRawResistance(status), 4095u);
        EXPECT_FALSE(status.isError());
        // A session maps it like a real module set to that topology.
        const sass::RAIISwitch session(module.get(), capabilities);
        EXPECT_EQ(session.layout().topologyName, entry.first);
    }
}

// Literal settling times, checked against the modules themselves instead of the capability values
// that the next test uses.
INSTANTIATE_TEST_SUITE_P(Models, OpenSimulatedDeviceTest,
                         testing::Values(ModelTiming{6610, 3000}, ModelTiming{6630, 5000}),
                         [](const testing::TestParamInfo<ModelTiming>& info) {
                             return std::to_string(info.param.model);
                         });

TEST(OpenSimulatedDeviceTest, EveryModelTakesItsOwnTiming) {
    for (const kzdriver::ModelIdentity& identity : kzdriver::models()) {
        SCOPED_TRACE(identity.model);
        const ascapsu::CapabilitiesInterface& capabilities = capabilitiesOf(identity.model);
        std::unique_ptr<iInterfaceProxy_kzhx6> module(
            kzhx6::InterfaceProxyFactory().openSimulatedDevice(
                capabilities, firstTopologyOf(identity.model).c_str()));
        tStatus status;

        // Each model's first topology: the timing must equal its capability values, and the
        // switch-state buffer must not be empty.
        EXPECT_EQ(module->getSettlingTime(status),
                  static_cast<uint32_t>(capabilities.getTimingCaps().defaultSettlingTime));
        EXPECT_EQ(module->getSecondTiming(status),
                  static_cast<uint32_t>(capabilities.getTimingCaps().secondTiming));
        EXPECT_NE(module->getSwitchStateBufferSize(status), 0u);
    }
}

TEST(OpenSimulatedDeviceTest, TheTopologyIsStoredInTheModelsSpelling) {
    const ascapsu::CapabilitiesInterface& capabilities = capabilitiesOf(6610);
    std::unique_ptr<iInterfaceProxy_kzhx6> module(
        kzhx6::InterfaceProxyFactory().openSimulatedDevice(capabilities, "6610/1-WIRE 128X1 mux"));

    const sass::RAIISwitch session(module.get(), capabilities);

    EXPECT_EQ(session.layout().topologyName, "6610/1-Wire 128x1 Mux");
}

TEST(OpenSimulatedDeviceTest, EachModuleHasASwitchStateOfItsOwn) {
    const ascapsu::CapabilitiesInterface& capabilities = capabilitiesOf(6630);
    const std::string topology = firstTopologyOf(6630);
    std::unique_ptr<iInterfaceProxy_kzhx6> first(
        kzhx6::InterfaceProxyFactory().openSimulatedDevice(capabilities, topology.c_str()));
    std::unique_ptr<iInterfaceProxy_kzhx6> second(
        kzhx6::InterfaceProxyFactory().openSimulatedDevice(capabilities, topology.c_str()));
    const std::vector<uint8_t> before = switchStateOf(*second);

    // Two modules opened from the same capabilities and topology; a change committed on the first
    // must leave the second's bytes as they were.
    changeSwitchState(*first, 40);

    EXPECT_NE(switchStateOf(*first), before);
    EXPECT_EQ(switchStateOf(*second), before);
}

// The topologies of a model with the smallest and the largest switch state.
struct SizedTopologies {
    // Sizes start at UINT32_MAX and 0, so the first topology sets both ends; with strict
    // comparisons, a tie keeps the topology seen first.
    std::string smallest;
    std::string largest;
    uint32_t smallestSize = UINT32_MAX;
    uint32_t largestSize = 0;
};

SizedTopologies sizedTopologiesOf(const ascapsu::CapabilitiesInterface& capabilities) {
    SizedTopologies sized;
    for (const auto& entry : capabilities.getTopologyCaps()) {
        // Measured on modules of their own: a module under test has seen only one size.
        std::unique_ptr<iInterfaceProxy_kzhx6> probe(
            kzhx6::InterfaceProxyFactory().openSimulatedDevice(capabilities, entry.first.c_str()));
        tStatus status;
        const uint32_t size = probe->getSwitchStateBufferSize(status);
        if (size < sized.smallestSize) {
            sized.smallestSize = size;
            sized.smallest = entry.first;
        }
        if (size > sized.largestSize) {
            sized.largestSize = size;
            sized.largest = entry.first;
        }
    }
    return sized;
}

// A session keeps the address it mapped; resets to a larger topology and back must not leave
// it pointing at freed memory (the size check alone lets the old address through again).
TEST(OpenSimulatedDeviceTest, AMappingStaysValidAcrossResetsToALargerTopologyAndBack) {
    // The smallest topology is mapped, then the module is reset up to the largest and back; the
    // old address must still read the current state, and a new map must return that same address.
    const ascapsu::CapabilitiesInterface& capabilities = capabilitiesOf(6610);
    const SizedTopologies sized = sizedTopologiesOf(capabilities);
    const std::string& smallest = sized.smallest;
    const std::string& largest = sized.largest;
    const uint32_t smallestSize = sized.smallestSize;
    // The test needs two different sizes; with a single size there would be no larger reset to
    // make.
    ASSERT_LT(smallestSize, sized.largestSize);

    std::unique_ptr<iInterfaceProxy_kzhx6> module(
        kzhx6::InterfaceProxyFactory().openSimulatedDevice(capabilities, smallest.c_str()));
    tStatus status;
    MemoryMapping mapping;
    const auto* mapped =
        static_cast<const uint8_t*>(module->map(1, smallestSize, 1, mapping, status));
    ASSERT_NE(mapped, nullptr);
    kzhx6::resetToTopology(*module, capabilities, largest.c_str());
    kzhx6::resetToTopology(*module, capabilities, smallest.c_str());

    const std::vector<uint8_t> seen(mapped, mapped + smallestSize);
    EXPECT_EQ(seen, switchStateOf(*module));
    MemoryMapping again;
    EXPECT_EQ(module->map(1, smallestSize, 1, again, status), mapped);
    EXPECT_FALSE(status.isError()) << status.code;
    module->unmap(again);
    module->unmap(mapping);
}

struct RefusedTopology {
    const char* topology;
    int32_t code;
};

TEST(OpenSimulatedDeviceTest, ATopologyOfNoSuchNameIsRefused) {
    const RefusedTopology cases[] = {
        {"6630/Quad 4x1 Mux Extra", kInvalidTopology},
        // Another model's topology.
        {"6610/1-Wire 128x1 Mux", kInvalidTopology},
        {nullptr, kNullPointer},
    };
    for (const RefusedTopology& refused : cases) {
        SCOPED_TRACE(refused.topology != nullptr ? refused.topology : "null");
        const kztest::RaisedError error = kztest::raisedBy([&] {
            // The module is deleted if an open unexpectedly succeeds; on failure raisedBy captures
            // the error that is expected.
            delete kzhx6::InterfaceProxyFactory().openSimulatedDevice(capabilitiesOf(6630),
                                                                      refused.topology);
        });
        EXPECT_EQ(error.code, refused.code);
    }
}

// ---- openSimulatedWithDeviceState on the stand-in driver -----------------------------------

// A stand-in module opened through the factory and set to a topology of its model.
class DeviceStateTest : public testing::Test {
protected:
    void SetUp() override {
        // One 6610 module, opened through the factory, and a ModuleControl on the same path to
        // inspect and script the driver side.
        path_ = tree_.addModule({6610, "A", "slot1", "0", ""});
        device_.reset(kzhx6::InterfaceProxyFactory().openDevice(path_.c_str()));
        control_ = std::make_unique<kzdriver::ModuleControl>(path_);
    }

    void resetDevice(const std::string& topology) {
        kzhx6::resetToTopology(*device_, capabilitiesOf(6610), topology.c_str());
    }

    iInterfaceProxy_kzhx6* copyDevice() {
        // Returns an owning raw pointer; callers wrap it in unique_ptr or delete it.
        return kzhx6::InterfaceProxyFactory().openSimulatedWithDeviceState(*device_,
                                                                           capabilitiesOf(6610));
    }

    kzdriver::DeviceTree tree_;
    std::string path_;
    std::unique_ptr<iInterfaceProxy_kzhx6> device_;
    std::unique_ptr<kzdriver::ModuleControl> control_;
};

TEST_F(DeviceStateTest, CopiesTheSwitchStateAndTimingUnderTheDevicesLock) {
    resetDevice(firstTopologyOf(6610));
    control_->setSettlingTime(4321);
    control_->setSecondTiming(99);
    // The unlock record is cleared and the grant count noted, so only what the copy does is
    // counted.
    control_->clearUnlocks();
    const uint64_t grants = control_->lockGrants();

    std::unique_ptr<iInterfaceProxy_kzhx6> copy(copyDevice());

    tStatus status;
    EXPECT_EQ(copy->getSwitchStateBufferSize(status), control_->switchStateSize());
    EXPECT_EQ(copy->getSettlingTime(status), 4321u);
    EXPECT_EQ(copy->getSecondTiming(status), 99u);
    EXPECT_FALSE(status.isError());
    // Copying takes the device lock exactly once and releases it, with one unlock that does not
    // commit and sends no words.
    EXPECT_EQ(control_->lockGrants(), grants + 1);
    EXPECT_EQ(control_->lockHolder(), 0);
    const std::vector<kzdriver::UnlockRecord> unlocks = control_->unlocks();
    ASSERT_EQ(unlocks.size(), 1u);
    EXPECT_FALSE(unlocks[0].commit);
    EXPECT_TRUE(unlocks[0].words.empty());
    // The copy's bytes equal what the device had committed, and a session over the copy reads the
    // device's topology.
    EXPECT_EQ(switchStateOf(*copy), control_->committedSwitchState());
    const sass::RAIISwitch session(copy.get(), capabilitiesOf(6610));
    EXPECT_EQ(session.layout().topologyName, firstTopologyOf(6610));
}

TEST_F(DeviceStateTest, TheCopyAndTheDeviceGoTheirOwnWays) {
    const ascapsu::TopologyCapsMap& topologies = capabilitiesOf(6610).getTopologyCaps();
    ASSERT_GE(topologies.size(), 2u);
    resetDevice(topologies.begin()->first);
    std::unique_ptr<iInterfaceProxy_kzhx6> copy(copyDevice());
    const std::vector<uint8_t> deviceBefore = control_->committedSwitchState();
    const std::vector<uint8_t> copyBefore = switchStateOf(*copy);

    // Changes on the copy, both to the switch state and to the settling time, must not reach the
    // device.
    changeSwitchState(*copy, 40);
    tStatus status;
    copy->setSettlingTime(1, status);
    EXPECT_EQ(control_->committedSwitchState(), deviceBefore);
    EXPECT_NE(control_->settlingTime(), 1u);

    // Resetting the device to another topology afterwards must leave the copy with its own earlier
    // bytes plus the one flipped byte.
    resetDevice(std::next(topologies.begin())->first);
    std::vector<uint8_t> copyAfter = copyBefore;
    copyAfter[40] ^= 0xA5;
    EXPECT_EQ(switchStateOf(*copy), copyAfter);
}

// A session over the copy keeps the address it mapped, also when the copy is reset from a small
// topology to the model's largest one and back: the buffer never moves, so the session's lock
// refuses the largest layout and reads the small one in place again afterwards.
TEST_F(DeviceStateTest, ACopyOfASmallTopologyCanBeResetToTheModelsLargest) {
    const ascapsu::CapabilitiesInterface& model = capabilitiesOf(6610);
    const SizedTopologies sized = sizedTopologiesOf(model);
    ASSERT_LT(sized.smallestSize, sized.largestSize);
    resetDevice(sized.smallest);
    std::unique_ptr<iInterfaceProxy_kzhx6> copy(copyDevice());
    sass::RAIISwitch session(copy.get(), model);
    tStatus status;
    MemoryMapping mapping;
    // Address of the small layout, compared after the reset to the largest.
    void* const mapped = copy->map(1, sized.smallestSize, 1, mapping, status);

    kzhx6::resetToTopology(*copy, model, sized.largest.c_str());

    MemoryMapping again;
    EXPECT_EQ(copy->map(1, sized.largestSize, 1, again, status), mapped);
    EXPECT_FALSE(status.isError()) << status.code;
    copy->unmap(again);
    copy->unmap(mapping);
    {
        // A new session over the copy reads the largest layout, so the reset took effect even
        // though the older session cannot lock it.
        const sass::RAIISwitch largest(copy.get(), model);
        EXPECT_EQ(largest.layout().topologyName, sized.largest);
    }
    EXPECT_EQ(kztest::raisedBy([&] {
                  sass::AutoSwitchStateBufferLock lock(session.switchProxy(), false);
              }).code,
              kNotInitialized);

    kzhx6::resetToTopology(*copy, model, sized.smallest.c_str());
    sass::AutoSwitchStateBufferLock lock(session.switchProxy(), false);
    EXPECT_EQ(std::string(session.switchState().name.c_str()), sized.smallest);
    // Released before the device is checked, so the copy's lock is not held at the end of the
    // test.
    lock.release();
    // The device keeps its own state.
    EXPECT_EQ(control_->switchStateSize(), sized.smallestSize);
}

TEST_F(DeviceStateTest, ADeviceNeverSetToATopologyIsRefusedAndLeftUnlocked) {
    // The device was never reset to a topology, so the copy is refused, with the lock released and
    // one unlock that does not commit.
    const kztest::RaisedError error = kztest::raisedBy([&] { delete copyDevice(); });

    EXPECT_EQ(error.code, kNotInitialized);
    EXPECT_EQ(error.errorConstant, "KZHX6_ERR_NOT_INITIALIZED");
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    EXPECT_EQ(error.orderedData, "[" + kztest::commentEntry(kNotInitializedComment) + "]");
    EXPECT_EQ(control_->lockHolder(), 0);
    const std::vector<kzdriver::UnlockRecord> unlocks = control_->unlocks();
    ASSERT_EQ(unlocks.size(), 1u);
    EXPECT_FALSE(unlocks[0].commit);
}

// Failing driver requests, each answered with an errno.
struct FailingRequests {
    // Each pair is a driver request code and the errno it is answered with; code is the platform
    // code expected.
    const char* name;
    std::vector<std::pair<uint32_t, int>> failures;
    int64_t code;
};

void PrintTo(const FailingRequests& requests, std::ostream* out) {
    *out << requests.name;
}

class DeviceStateFailureTest : public DeviceStateTest,
                               public testing::WithParamInterface<FailingRequests> {};

TEST_P(DeviceStateFailureTest, RaisesThePlatformCodeAndReleasesTheLock) {
    resetDevice(firstTopologyOf(6610));
    control_->clearUnlocks();
    for (const auto& failure : GetParam().failures) {
        // Each listed request is scripted to fail once; EIO must map to ioError and EACCES to
        // accessDenied, and the lock must be released with exactly one unlock.
        kzdriver::scriptAnswer(path_, failure.first, {failure.second, {}});
    }

    const kztest::RaisedError error = kztest::raisedBy([&] { delete copyDevice(); });

    EXPECT_EQ(error.code, GetParam().code);
    EXPECT_EQ(control_->lockHolder(), 0);
    EXPECT_EQ(control_->unlocks().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, DeviceStateFailureTest,
    testing::Values(FailingRequests{"size",
                                    {{kzhx6::request::kGetSwitchStateBufferSize, EIO}},
                                    nKZVOLDS100::kzvolderr_ioError},
                    FailingRequests{"settling",
                                    {{kzhx6::request::kGetSettlingTime, EIO}},
                                    nKZVOLDS100::kzvolderr_ioError},
                    FailingRequests{"secondTiming",
                                    {{kzhx6::request::kGetSecondTiming, EACCES}},
                                    nKZVOLDS100::kzvolderr_accessDenied},
                    // The settling time's failure is examined first.
                    FailingRequests{"both",
                                    {{kzhx6::request::kGetSecondTiming, EACCES},
                                     {kzhx6::request::kGetSettlingTime, EIO}},
                                    nKZVOLDS100::kzvolderr_ioError}),
    [](const testing::TestParamInfo<FailingRequests>& info) { return info.param.name; });

// A device whose switch-state window does not map.
class UnmappableDevice : public sass::SimulatedInterfaceProxy_switch {
public:
    // A simulated switch over the state given, whose map always fails with resourceNotFound.
    UnmappableDevice(const std::vector<uint8_t>& state, tStatus&& status = tStatus())
        : sass::SimulatedInterfaceProxy_switch(state.data(), state.size(), 1, 2, status) {}

    void* map(uint16_t, uint64_t, int32_t, MemoryMapping&, tStatus& status) override {
        KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_resourceNotFound);
        return nullptr;
    }
};

TEST(DeviceStateMapTest, AWindowThatDoesNotMapRaisesItsCodeAndReleasesTheLock) {
    UnmappableDevice device(std::vector<uint8_t>(64, 1));

    const kztest::RaisedError error = kztest::raisedBy([&] {
        delete kzhx6::InterfaceProxyFactory().openSimulatedWithDeviceState(device,
                                                                           capabilitiesOf(6610));
    });

    // The map failure's code is raised as it is, and the device is not left locked.
    EXPECT_EQ(error.code, nKZVOLDS100::kzvolderr_resourceNotFound);
    EXPECT_FALSE(device.isLocked());
}

TEST(DeviceStateMapTest, ASimulatedModuleCanBeCopiedAsWell) {
    const ascapsu::CapabilitiesInterface& capabilities = capabilitiesOf(6610);
    std::unique_ptr<iInterfaceProxy_kzhx6> original(
        kzhx6::InterfaceProxyFactory().openSimulatedDevice(capabilities,
                                                           firstTopologyOf(6610).c_str()));

    std::unique_ptr<iInterfaceProxy_kzhx6> copy(
        kzhx6::InterfaceProxyFactory().openSimulatedWithDeviceState(*original, capabilities));

    EXPECT_EQ(switchStateOf(*copy), switchStateOf(*original));
    tStatus status;
    // A simulated module copies like a device; 3000 is the 6610 settling time asserted by the
    // parameterised test above.
    EXPECT_EQ(copy->getSettlingTime(status), 3000u);
}

}  // namespace
