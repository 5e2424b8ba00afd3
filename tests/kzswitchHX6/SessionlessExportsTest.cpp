// A string attribute of a module named by its resource name, without an engine session: the
// size protocol, the codes of a failure that reach nobody else, and the reset of a module that
// holds no topology to its configured one.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "kzhx6.h"
#include "kzswitchHX6/DriverLibraryFixture.h"

namespace {

using kztest::kModuleResource;
using kztest::kMux;

// The module's topology in the system configuration.
constexpr char kConfigured[] = "6610/1-Wire Quad 32x1 Mux";

// Attribute id and exact codes the exports are checked against. kNotSevenBit is the code expected
// for a resource name with a byte above 0x7F.
constexpr ViAttr kCurrentTopology = 1151005;
constexpr ViStatus kNullPointer = static_cast<ViStatus>(0xBFFA0058u);
constexpr ViStatus kNoSuchResource = static_cast<ViStatus>(0xBFFA4002u);
constexpr ViStatus kNotAString = static_cast<ViStatus>(0xBFFA0015u);
constexpr ViStatus kNotSevenBit = -52002;

// Reads the topology straight from the core library rather than through the export under test. The
// status is ignored, so a failed read yields the empty text the buffer starts with.
std::string currentTopology(const std::string& module) {
    char buffer[256] = "";
    size_t needed = 0;
    kzhx6_sessionless_getCurrentTopology(module.c_str(), sizeof buffer, &needed, buffer, nullptr);
    return buffer;
}

class SessionlessExportsTest : public kztest::DriverLibraryTest {
protected:
    // Writes the module's configured topology into the system configuration before each test, so a
    // module without a topology has something to be reset to.
    void SetUp() override {
        DriverLibraryTest::SetUp();
        writeItems(kConfigured);
    }
    // The shared read helper, which passes an empty string for the argument after the id in every
    // call.
    static ViStatus read(const char* resource, ViAttr id, ViInt32* size, char* value) {
        return kzSwitchHX6_SessionlessGetAttributeString(resource, id, "", size, value);
    }
    // Nothing reached the engine, its error information included.
    static void expectNoEngineCall() {
        // Any logged engine call at all fails the test and names the function, which shows that
        // the sessionless path needs no engine.
        for (const ivistandin::LoggedCall& call : ivistandin::calls()) {
            ADD_FAILURE() << "engine call " << call.function;
        }
    }
};

// size is both input and output, and it always comes back as the needed size, sizeof kMux
// including the terminator. A size of 0 writes nothing, a larger buffer gets the whole text, and a
// 5-byte buffer gets the first 4 characters plus a terminator.
TEST_F(SessionlessExportsTest, TheSizeIsAskedForThenTheTextReadWholeOrCut) {
    // Puts the module on kMux first, so the text read back is known.
    ASSERT_EQ(0, kzhx6_sessionless_reset(module_.c_str(), kMux, nullptr));
    const auto needed = static_cast<ViInt32>(sizeof kMux);

    ViInt32 size = 0;
    // A size of 0 must leave this text as it is.
    char untouched[4] = "abc";
    EXPECT_EQ(VI_SUCCESS, read(kModuleResource, kCurrentTopology, &size, untouched));
    EXPECT_EQ(needed, size);
    EXPECT_STREQ("abc", untouched);

    // Filled with 'x' and 8 bytes longer than needed, so the STREQ check also proves that the
    // terminator was written.
    std::string whole(sizeof kMux + 8, 'x');
    size = static_cast<ViInt32>(whole.size());
    EXPECT_EQ(VI_SUCCESS, read(kModuleResource, kCurrentTopology, &size, whole.data()));
    EXPECT_EQ(needed, size);
    EXPECT_STREQ(kMux, whole.c_str());

    char cut[5] = "";
    size = sizeof cut;
    EXPECT_EQ(VI_SUCCESS, read(kModuleResource, kCurrentTopology, &size, cut));
    EXPECT_EQ(needed, size);
    EXPECT_EQ(std::string(kMux, 4), cut);
    expectNoEngineCall();
}

// Each failure returns its own code, leaves the caller's text as "keep", and reaches neither the
// engine nor its error information.
TEST_F(SessionlessExportsTest, AFailureReturnsOnlyItsCode) {
    ASSERT_EQ(0, kzhx6_sessionless_reset(module_.c_str(), kMux, nullptr));
    char value[64] = "keep";
    const struct {
        const char* name;
        const char* resource;
        ViAttr id;
        bool nullSize;
        ViStatus code;
    } cases[] = {
        {"no such resource", "nosuch", kCurrentTopology, false, kNoSuchResource},
        {"NULL resource", nullptr, kCurrentTopology, false, kNoSuchResource},
        {"resource beyond 7 bits", "PXI1Slot\xE9", kCurrentTopology, false, kNotSevenBit},
        {"NULL size", kModuleResource, kCurrentTopology, true, kNullPointer},
        {"a number attribute", kModuleResource, KZSWITCH_ATTR_SETTLING_TIME, false, kNotAString},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, because an earlier read may have changed it.
        ViInt32 size = sizeof value;
        EXPECT_EQ(c.code, read(c.resource, c.id, c.nullSize ? nullptr : &size, value));
        EXPECT_STREQ("keep", value);
    }
    expectNoEngineCall();
}

// Four threads that read a module without a topology at the same time must all see the configured
// topology, and the module is reset exactly once.
TEST_F(SessionlessExportsTest, AModuleWithoutTopologyIsResetToTheConfiguredOneOnce) {
    // Threads that reach a fresh module together; a few rounds, since a race need not show
    // every time.
    constexpr int kThreads = 4;
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Later rounds add a fresh module and write its configuration again, so every round starts
        // from a module that holds no topology.
        if (round > 0) {
            module_ = tree_.addModule({6610, "SN6610", "", "0", ""});
            writeItems(kConfigured);
        }
        kzdriver::ModuleControl control(module_);
        // Confirms that the module holds no topology before the threads start.
        ASSERT_EQ(0u, control.switchStateSize());
        // Each thread counts itself in and yields until all four have done so, so the four reads
        // start as close together as possible.
        std::atomic<int> ready{0};
        std::vector<std::string> seen(kThreads);
        // Starts at 1, a value no successful read leaves behind, so a thread that never stored its
        // code fails the check.
        std::vector<ViStatus> codes(kThreads, 1);
        std::vector<std::thread> threads;
        for (int index = 0; index < kThreads; ++index) {
            threads.emplace_back([&, index] {
                ready.fetch_add(1);
                while (ready.load() < kThreads) {
                    std::this_thread::yield();
                }
                char value[64] = "";
                ViInt32 size = sizeof value;
                codes[index] = read(kModuleResource, kCurrentTopology, &size, value);
                seen[index] = value;
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        for (int index = 0; index < kThreads; ++index) {
            EXPECT_EQ(VI_SUCCESS, codes[index]) << index;
            EXPECT_EQ(kConfigured, seen[index]) << index;
        }
        // Concurrent first uses must lead to exactly one reset of the module.
        EXPECT_EQ(1u, control.resetOpenings().size());
    }
}

// A module that already holds a topology and a closed path is read without being reset and without
// any relay changing.
TEST_F(SessionlessExportsTest, AModuleHoldingATopologyIsNotReset) {
    ASSERT_EQ(0, kzhx6_sessionless_reset(module_.c_str(), kMux, nullptr));
    ASSERT_EQ(0, kzhx6_sessionless_connect(module_.c_str(), "ch0->com0", nullptr));
    kzdriver::ModuleControl control(module_);
    control.clearUnlocks();
    // A snapshot of the closed relays, compared after the read to show that nothing moved.
    const auto closed = control.closedRelays();

    char value[64] = "";
    ViInt32 size = sizeof value;
    ASSERT_EQ(VI_SUCCESS, read(kModuleResource, kCurrentTopology, &size, value));
    EXPECT_STREQ(kMux, value);
    EXPECT_TRUE(control.resetOpenings().empty());
    EXPECT_EQ(closed, control.closedRelays());
    EXPECT_EQ(kMux, currentTopology(module_));
}

// If the configured topology does not exist, the first read fails and leaves the caller's text
// untouched, and the module stays without a topology.
TEST_F(SessionlessExportsTest, AMissingConfiguredTopologyFailsTheFirstUse) {
    writeItems("6610/No Such Topology");
    char value[64] = "keep";
    ViInt32 size = sizeof value;
    EXPECT_GT(0, read(kModuleResource, kCurrentTopology, &size, value));
    EXPECT_STREQ("keep", value);
    EXPECT_EQ("", currentTopology(module_));
}

}  // namespace
