/*
 * Tests the binding's sessioned and sessionless wrappers and its callCore helper against the core
 * library, over a device tree that each fixture test builds. SetUp must point
 * KZ_STANDIN_PROCFS_ROOT at the tree before any wrapper is made, because the wrappers reach the
 * module through that root. Failures are captured with raisedBy, which records whether anything
 * was thrown, plus its code, component, translator and ordered data. The cases cover: generated
 * names for simulated sessions, one open session per module, callCore throwing only on negative
 * codes and never during unwinding, and device lists that do not depend on the wrapper's path.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "kzdriver/StandinDriver.h"
#include "kzswitchHX6/kzhx6binding/CoreCall.h"
#include "kzswitchHX6/kzhx6binding/Kzhx6SessionedWrapper.h"
#include "kzswitchHX6/kzhx6binding/Kzhx6SessionlessWrapper.h"
#include "support/RaisedError.h"

namespace kzswitchhx6 {
namespace {

// The code expected when a second session opens an open module; CleanUp also feeds it to callCore
// as a negative status.
constexpr int32_t kAlreadyOpen = static_cast<int32_t>(0xBFFA4001u);
// Expected when the mux is reset to the matrix's topology, and used as the negative code that
// callCore must throw.
constexpr int32_t kInvalidTopology = static_cast<int32_t>(0xBFFA400Du);
constexpr uint32_t kCurrentTopologyId = 1151005;
// A topology of the 6610 model added in SetUp, used both for simulated sessions and for resets of
// the real module.
constexpr char kMux[] = "6610/1-Wire Octal 16x1 Mux";
// A topology of the 6620 model, which the 6610 module must refuse.
constexpr char kMatrix[] = "6620/2-Wire 4x64 Matrix";

// A mux module that neither this program nor the core library has reset yet.
class Kzhx6BindingTest : public testing::Test {
protected:
    // The third argument of setenv is 1, so a root left over from an earlier run is overwritten
    // rather than kept.
    void SetUp() override {
        mux_ = tree_.addModule({6610, "SN6610", "", "0", ""});
        setenv("KZ_STANDIN_PROCFS_ROOT", tree_.root().c_str(), 1);
    }
    void TearDown() override { unsetenv("KZ_STANDIN_PROCFS_ROOT"); }

    kzdriver::DeviceTree tree_;
    std::string mux_;
};

// The needed size is ignored, so the result is whatever getPath wrote into the 256 bytes, up to
// the first NUL, or empty if nothing was written.
std::string pathOf(Kzhx6SessionedWrapperInterface& session, const char* from, const char* to) {
    char buffer[256] = "";
    size_t needed = 0;
    session.getPath(from, to, sizeof buffer, &needed, buffer);
    return buffer;
}

// An empty name buffer asks the session to write its generated name into it; that name is then
// reused after the first session closes.
TEST_F(Kzhx6BindingTest, ASimulatedSessionGetsAGeneratedNameAndSwitches) {
    char name[256] = "";
    {
        Kzhx6SessionedWrapper session(name, kMux);
        // The test checks only the length of the generated name.
        EXPECT_EQ(std::strlen(name), 36u) << name;
        session.connect("ch0->com0");
        EXPECT_EQ(pathOf(session, "ch0", "com0"), "ch0->com0");
    }
    // Closed: a session of the same simulated name opens again.
    Kzhx6SessionedWrapper again(name, kMux);
}

TEST_F(Kzhx6BindingTest, ACoreErrorArrivesWithTheCoresCodeAndDetails) {
    // A null name with a topology still opens a session, so connect can be exercised without a
    // module file.
    Kzhx6SessionedWrapper session(static_cast<char*>(nullptr), kMux);
    const kztest::RaisedError error = kztest::raisedBy([&] { session.connect("ch0->nowhere"); });
    ASSERT_TRUE(error.thrown);
    EXPECT_LT(error.code, 0);
    EXPECT_EQ(error.component, "kzhx6");
    // The error also carries the translator name given by the core.
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    // The session stays usable.
    session.connect("ch0->com0");
}

TEST_F(Kzhx6BindingTest, ASecondSessionOfOneModuleIsRefusedAndTheFirstStaysOpen) {
    // The module is reset through the sessionless wrapper first, because a module that was never
    // reset has no topology.
    Kzhx6SessionlessWrapper(mux_).reset(kMux);
    Kzhx6SessionedWrapper first(mux_.c_str(), false);
    const kztest::RaisedError error =
        kztest::raisedBy([&] { Kzhx6SessionedWrapper second(mux_.c_str(), false); });
    EXPECT_EQ(error.code, kAlreadyOpen);
    EXPECT_EQ(error.component, "kzhx6");
    first.connect("ch0->com0");
    EXPECT_EQ(pathOf(first, "ch0", "com0"), "ch0->com0");
}

TEST(Kzhx6CoreCallTest, OnlyANegativeCodeThrowsAndNotWhileAnotherExceptionUnwinds) {
    // A warning returns normally.
    detail::callCore([](kzerr_Status* status) { status->code = 0x3FFA0001; });

    // A negative code leaves callCore as an exception that keeps the same code.
    const kztest::RaisedError error = kztest::raisedBy(
        [] { detail::callCore([](kzerr_Status* status) { status->code = kInvalidTopology; }); });
    EXPECT_EQ(error.code, kInvalidTopology);

    // Destructors are noexcept by default, so a throw during unwinding would end the program;
    // EXPECT_THROW seeing runtime_error proves the error was dropped.
    struct CleanUp {
        ~CleanUp() {
            detail::callCore([](kzerr_Status* status) { status->code = kAlreadyOpen; });
        }
    };
    EXPECT_THROW(
        {
            CleanUp cleanUp;
            throw std::runtime_error("first");
        },
        std::runtime_error);
}

TEST_F(Kzhx6BindingTest, TheTopologyOfAModuleNeverResetIsEmpty) {
    // The buffer starts non-empty, so a call that writes nothing fails the check instead of
    // passing.
    char buffer[32] = "unchanged";
    size_t needed = 0;
    Kzhx6SessionlessWrapper(mux_).getAttributeString("", kCurrentTopologyId, sizeof buffer, &needed,
                                                     buffer);
    EXPECT_STREQ(buffer, "");
}

TEST_F(Kzhx6BindingTest, AnotherModelsTopologyThrowsTheCoresDetails) {
    Kzhx6SessionlessWrapper module(mux_);
    const kztest::RaisedError error = kztest::raisedBy([&] { module.reset(kMatrix); });
    EXPECT_EQ(error.code, kInvalidTopology);
    EXPECT_EQ(error.component, "kzhx6");
    // The ordered data names the refused topology and, per the next check, the possible-values
    // key.
    EXPECT_NE(error.orderedData.find(kMatrix), std::string::npos) << error.json;
    EXPECT_NE(error.orderedData.find("kUsageTypePossibleValues"), std::string::npos);
}

TEST_F(Kzhx6BindingTest, TheDeviceListIsTheSameWhateverPathTheWrapperHolds) {
    // A second module makes the list longer than one entry.
    tree_.addModule({6620, "SN6620", "", "0", ""});
    const auto list = [](const std::string& path) {
        char buffer[512] = "";
        size_t needed = 0;
        Kzhx6SessionlessWrapper(path).getDeviceInterfacePaths(sizeof buffer, &needed, buffer);
        return std::string(buffer);
    };
    const std::string seen = list(mux_);
    EXPECT_NE(seen.find(mux_), std::string::npos) << seen;
    // A nonexistent path and an empty one give the same list as the real module's path.
    EXPECT_EQ(list("/no/such/module"), seen);
    EXPECT_EQ(list(""), seen);
}

TEST_F(Kzhx6BindingTest, AnErrorWhileAnotherExceptionUnwindsIsDropped) {
    struct CleanUp {
        explicit CleanUp(const std::string& path) : module(path) {}
        // The module was never reset: the core library refuses to connect.
        ~CleanUp() { module.connect("ch0->com0"); }
        Kzhx6SessionlessWrapper module;
    };
    EXPECT_THROW(
        {
            CleanUp cleanUp(mux_);
            throw std::runtime_error("first");
        },
        std::runtime_error);
    // Outside unwinding the same connect does fail, so the previous test passed only because the
    // error was dropped.
    EXPECT_NE(kztest::raisedBy([&] { Kzhx6SessionlessWrapper(mux_).connect("ch0->com0"); }).code,
              0);
}

}  // namespace
}  // namespace kzswitchhx6
