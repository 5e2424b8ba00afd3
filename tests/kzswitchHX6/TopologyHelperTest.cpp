/*
 * Checks how TopologyHelper picks a topology and reads the module's current one, how the topology
 * checks and model extraction fail, and whether sessions from HX6SessionFactory share switch
 * state. The fixture adds one 6610 module to a fresh device tree and points KZ_STANDIN_PROCFS_ROOT
 * at that tree, so each test starts from a module that nothing has reset. ConfiguredTopology gives
 * every TopologyHelper a fixed configured topology, kConfigured. connected tells whether a session
 * holds a path by calling getPath. It counts only ERR_NO_SUCH_PATH as "no path".
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "kzdriver/StandinDriver.h"
#include "kzswitchHX6/kzhx6binding/Kzhx6SessionlessWrapper.h"
#include "kzswitchHX6/session/HX6SessionFactory.h"
#include "kzswitchHX6/session/TopologyHelper.h"
#include "support/RaisedError.h"

namespace kzswitchhx6 {
namespace {

// The three codes are compared with raised errors below: kAlreadyOpen for a second core session on
// one path, kInvalidTopology for a name too short to hold a model, and kResetNeeded for a change
// of topology.
constexpr int32_t kAlreadyOpen = static_cast<int32_t>(0xBFFA4001u);
constexpr int32_t kInvalidTopology = static_cast<int32_t>(0xBFFA400Du);
constexpr int32_t kResetNeeded = static_cast<int32_t>(0xBFFA401Au);
// kMux is the topology the tests reset the module to. kConfigured differs from it, so a result
// equal to kConfigured shows that the configured value was taken.
constexpr char kMux[] = "6610/1-Wire Octal 16x1 Mux";
constexpr char kConfigured[] = "6610/2-Wire Quad 16x1 Mux";

// The configuration item of the module, answering only its topology.
class ConfiguredTopology : public sass::SystemAPIHelperInterface {
public:
    explicit ConfiguredTopology(std::string topology) : topology_(std::move(topology)) {}
    std::string getInterfacePath() const override { return {}; }
    // Only the topology carries a value; the other answers are empty, zero or false.
    std::string getConfiguredTopology() const override { return topology_; }
    uint32_t getModelNumber() const override { return 0; }
    std::string getExpertName() const override { return {}; }
    bool getRelayTestKind1Supported() const override { return false; }
    bool getRelayTestKind0Supported() const override { return false; }

private:
    std::string topology_;
};

// A mux module that neither this program nor the core library has reset yet.
class TopologyHelperTest : public testing::Test {
protected:
    void SetUp() override {
        mux_ = tree_.addModule({6610, "SN6610", "", "0", ""});
        // The last argument 1 replaces any value already set. TearDown removes the variable again,
        // so later tests do not see this tree.
        setenv("KZ_STANDIN_PROCFS_ROOT", tree_.root().c_str(), 1);
    }
    void TearDown() override { unsetenv("KZ_STANDIN_PROCFS_ROOT"); }

    kzdriver::DeviceTree tree_;
    std::string mux_;
    // Each TopologyHelper gets this by pointer. As a fixture member it outlives every helper made
    // in a test.
    ConfiguredTopology lookup_{kConfigured};
};

// Whether the session holds a path between the two channels.
bool connected(Kzhx6SessionedWrapper& session, const char* from, const char* to) {
    // The path text is never checked, only whether getPath throws, so 64 bytes need only hold a
    // short path.
    char buffer[64] = "";
    size_t needed = 0;
    try {
        session.getPath(from, to, sizeof buffer, &needed, buffer);
        return true;
    } catch (const kzerr::Exception& exception) {
        // Any other error fails the test here, but the function still returns false.
        EXPECT_EQ(kztest::describe(exception).errorConstant, "seas_constants::ERR_NO_SUCH_PATH");
        return false;
    }
}

TEST_F(TopologyHelperTest, TheConfiguredTopologyStandsForAnEmptyOrConfiguredRequestOnly) {
    Kzhx6SessionlessWrapper module(mux_);
    // Matching the configured request ignores letter case but not spaces. " Configured Topology"
    // has a leading space, so it is passed through unchanged as a literal name, and the empty
    // request also resolves to kConfigured.
    const struct {
        const char* requested;
        std::string resolved;
    } cases[] = {
        {"", kConfigured},
        {"configured TOPOLOGY", kConfigured},
        {"Configured Topology", kConfigured},
        {" Configured Topology", " Configured Topology"},
        {"Configured Topology ", "Configured Topology "},
        {kMux, kMux},
    };
    for (const auto& c : cases) {
        // A new helper is built for each case, so nothing carries over from one case to the next.
        EXPECT_EQ(TopologyHelper(c.requested, &module, &lookup_).resolveTopology(), c.resolved)
            << "'" << c.requested << "'";
    }
}

TEST_F(TopologyHelperTest, TheCurrentTopologyIsEmptyUntilTheModuleIsReset) {
    Kzhx6SessionlessWrapper module(mux_);
    // The helper holds the module by pointer, so the reset below is seen through it.
    TopologyHelper helper("", &module, &lookup_);
    EXPECT_EQ(helper.getCurrentTopology(), "");
    module.reset(kMux);
    // Asked again, not remembered.
    EXPECT_EQ(helper.getCurrentTopology(), kMux);
}

TEST(TopologyChecksTest, AChangeOfTopologyIsRefusedButLetterCaseIsNoChange) {
    // The names differ only in letter case, so this call must not throw.
    checkTopologyUnchanged("6610/1-WIRE octal 16X1 mux", kMux);
    const kztest::RaisedError error =
        kztest::raisedBy([] { checkTopologyUnchanged(kConfigured, kMux); });
    EXPECT_EQ(error.code, kResetNeeded);
    EXPECT_EQ(error.component, "kzswitchHX6");
    EXPECT_EQ(error.errorConstant, "seas_constants::ERR_RESET_NEEDED_TO_CHANGE_TOPOLOGY");
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    // The data lists the requested value first and the current topology second.
    EXPECT_EQ(error.orderedData,
              "[" + kztest::stringUsageEntry("kUsageTypeRequestedValue", kConfigured) + "," +
                  kztest::stringUsageEntry("kUsageTypeCurrentTopology", kMux) + "]");
}

TEST(TopologyChecksTest, TheModelIsTheFirstFourBytesOfALongEnoughName) {
    // "abcd" passes, so only the length is checked and not digits. "661" has three characters and
    // is refused, and so is "".
    EXPECT_EQ(topologyModel(kMux), "6610");
    EXPECT_EQ(topologyModel("abcd"), "abcd");
    for (const char* tooShort : {"661", ""}) {
        const kztest::RaisedError error = kztest::raisedBy([&] { topologyModel(tooShort); });
        EXPECT_EQ(error.code, kInvalidTopology) << "'" << tooShort << "'";
        EXPECT_EQ(error.errorConstant, "seas_constants::ERR_INVALID_TOPOLOGY");
        EXPECT_EQ(error.orderedData,
                  "[" + kztest::stringUsageEntry("kUsageTypeTopology", tooShort) + "]");
    }
}

TEST_F(TopologyHelperTest, TwoSimulatedSessionsOfOneTopologyWithoutANameBothOpen) {
    HX6SessionFactory factory;
    // Both sessions have no name and the same topology. Unlike core sessions on one path, the
    // second is not refused.
    const std::unique_ptr<Kzhx6SessionedWrapper> first =
        factory.createSimulatedSession(nullptr, kMux);
    const std::unique_ptr<Kzhx6SessionedWrapper> second =
        factory.createSimulatedSession(nullptr, kMux);
    first->connect("ch0->com0");
    // Each has its own switch state.
    EXPECT_TRUE(connected(*first, "ch0", "com0"));
    EXPECT_FALSE(connected(*second, "ch0", "com0"));
}

TEST_F(TopologyHelperTest, ASecondCoreSessionOnOnePathIsRefusedWithoutABinding) {
    // The temporary wrapper resets the module first, so the core sessions below open on a module
    // with a topology.
    Kzhx6SessionlessWrapper(mux_).reset(kMux);
    HX6SessionFactory factory;
    const std::unique_ptr<Kzhx6SessionedWrapper> first = factory.createSession(mux_.c_str(), false);
    std::unique_ptr<Kzhx6SessionedWrapper> second;
    const kztest::RaisedError error =
        kztest::raisedBy([&] { second = factory.createSession(mux_.c_str(), false); });
    EXPECT_EQ(error.code, kAlreadyOpen);
    // createSession threw before the assignment, so second stays null.
    EXPECT_EQ(second, nullptr);
    // The refused second attempt leaves the first session usable.
    first->connect("ch0->com0");
}

TEST_F(TopologyHelperTest, ASimulatedSessionWithTheDeviceStartsFromACopyOfItsState) {
    Kzhx6SessionlessWrapper module(mux_);
    module.reset(kMux);
    module.connect("ch1->com0");
    HX6SessionFactory factory;
    {
        // This block destroys the simulated session before a device session is opened on the same
        // path.
        const std::unique_ptr<Kzhx6SessionedWrapper> simulated =
            factory.createSession(mux_.c_str(), true);
        EXPECT_TRUE(connected(*simulated, "ch1", "com0"));
        simulated->disconnectAll();
        EXPECT_FALSE(connected(*simulated, "ch1", "com0"));
    }
    // Switching the copy never reached the module.
    const std::unique_ptr<Kzhx6SessionedWrapper> device =
        factory.createSession(mux_.c_str(), false);
    // disconnectAll on the copy left ch1->com0 connected on the module itself.
    EXPECT_TRUE(connected(*device, "ch1", "com0"));
}

}  // namespace
}  // namespace kzswitchhx6
