// The plug-in's way to the core library, found on the loader path under its file name: the real
// library over the stand-in driver, the fake one with chosen answers, copies that lack names, and
// none at all. The loader reads its path when a program starts, so each case runs in a child
// process of this program with the case's folder on the path.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "errors/JsonText.h"
#include "kzdriver/StandinDriver.h"
#include "kzswitch_sae/FakeCoreLibrary.h"
#include "kzswitch_sae/kzhx6_wrapper/CoreLibrary.h"
#include "sass/switchstate/SwitchStateLayout.h"
#include "sass/topology/TopologyCaches.h"
#include "support/Processes.h"
#include "support/RaisedError.h"

namespace {

using kztest::coreLibraryLoaded;
using kztest::FakeCoreLibrary;
using kztest::raisedBy;
using kztest::stringMember;

constexpr char kCaseVariable[] = "KZ_BRIDGE_TEST_CASE";
constexpr char kMatrix[] = "6620/2-Wire 4x64 Matrix";
constexpr char kPath[] = "/dev/kzhx6-slot7";
constexpr int32_t kInvalidParameter = -52005;
constexpr auto kInvalidTopology = static_cast<int32_t>(0xBFFA400D);
constexpr int32_t kIoError = -52024;
constexpr int32_t kWarning = 0x3FFA0001;
constexpr char kChosenDetails[] = R"({"error_constant":"chosen","elaboration":"relay stuck"})";

// Runs one test of this program (also a disabled one) in a child whose loader path starts with
// `folder`, with the settings added; its exit code.
int runChild(const std::string& test, const std::string& folder,
             const std::vector<std::string>& settings = {}) {
    const char* inherited = std::getenv("LD_LIBRARY_PATH");
    std::vector<std::string> owned = settings;
    std::string path = folder;
    if (inherited != nullptr && *inherited != '\0') {
        path += (path.empty() ? "" : ":") + std::string(inherited);
    }
    owned.push_back("LD_LIBRARY_PATH=" + path);
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "LD_LIBRARY_PATH=", 16) != 0) {
            environment.push_back(*entry);
        }
    }
    for (std::string& setting : owned) {
        environment.push_back(setting.data());
    }
    environment.push_back(nullptr);
    std::string filter = "--gtest_filter=" + test;
    char program[] = "/proc/self/exe";
    char alsoDisabled[] = "--gtest_also_run_disabled_tests";
    char* arguments[] = {program, filter.data(), alsoDisabled, nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, program, nullptr, nullptr, arguments, environment.data()) != 0) {
        return -1;
    }
    return kztest::waitForExit(child);
}

// The text of a member object's string member, "" when absent.
std::string nestedString(const std::string& json, const char* object, const char* name) {
    const char* found = kzerr::JsonText::findMember(json.c_str(), object);
    return found != nullptr ? stringMember(found, name) : std::string();
}

enum class Operation { reset, selfTest };

struct FailureCase {
    const char* name;
    const char* folder;  // first on the loader path; "" adds nothing
    Operation operation;
    int32_t chosen;  // the fake's answer
    int32_t code;    // of the exception, 0 for none
    const char* missing;  // the function named in the details, if any
    const char* logged;   // the call the fake saw, null for none
};

const FailureCase kFailures[] = {
    {"no core library on the path", "", Operation::reset, 0, kInvalidParameter, nullptr,
     nullptr},
    {"a library without the last name", KZHX6_FAKE_WITHOUT_LAST, Operation::reset, 0,
     kInvalidParameter, "kzhx6_sessionless_getDeviceInterfacePaths", ""},
    {"a self-test without the last name", KZHX6_FAKE_WITHOUT_LAST, Operation::selfTest, 0,
     kInvalidParameter, "kzhx6_sessionless_getDeviceInterfacePaths", ""},
    {"a library without two names", KZHX6_FAKE_WITHOUT_TWO, Operation::reset, 0,
     kInvalidParameter, "kzhx6_sessionless_waitForSettle", ""},
    {"a reset that fails", KZHX6_FAKE_FULL, Operation::reset, kInvalidTopology, kInvalidTopology,
     nullptr, "kzhx6_sessionless_reset|/dev/kzhx6-slot7|6620/2-Wire 4x64 Matrix|"},
    {"a self-test that fails", KZHX6_FAKE_FULL, Operation::selfTest, kIoError, kIoError, nullptr,
     "kzhx6_sessionless_selfTest|/dev/kzhx6-slot7|"},
    {"a reset with a warning", KZHX6_FAKE_FULL, Operation::reset, kWarning, 0, nullptr,
     "kzhx6_sessionless_reset|/dev/kzhx6-slot7|6620/2-Wire 4x64 Matrix|"},
};

void run(Operation operation) {
    if (operation == Operation::reset) {
        kzhx6_wrapper::resetModule(kPath, kMatrix);
    } else {
        kzhx6_wrapper::selfTestModule(kPath);
    }
}

// One case of kFailures, chosen by the parent through the environment.
TEST(DISABLED_CoreLibraryBridgeChild, Failure) {
    const char* index = std::getenv(kCaseVariable);
    ASSERT_NE(index, nullptr);
    const FailureCase& c = kFailures[std::strtoul(index, nullptr, 10)];
    SCOPED_TRACE(c.name);

    FakeCoreLibrary fake;
    ASSERT_EQ(fake.open(), c.logged != nullptr) << ::dlerror();
    if (fake.open()) {
        fake.answer(c.chosen, c.chosen != 0 ? kChosenDetails : nullptr);
    }
    if (c.code == 0) {
        EXPECT_NO_THROW(run(c.operation));
    } else {
        const kztest::RaisedError error = raisedBy([&] { run(c.operation); });
        EXPECT_EQ(error.code, c.code);
        if (c.code == kInvalidParameter) {
            EXPECT_EQ(error.errorConstant, "kzvolderr_invalidParameter");
            EXPECT_EQ(nestedString(error.json, "internal_error", "api"), "dlerror");
            EXPECT_NE(nestedString(error.json, "internal_error", "string"), "");
            if (c.missing != nullptr) {
                EXPECT_EQ(nestedString(error.json, "kzdynlib_debug", "kzdynlib_symbol"),
                          c.missing);
            } else {
                EXPECT_EQ(nestedString(error.json, "kzdynlib_debug", "path"), "libkzhx6.so");
            }
        } else {
            EXPECT_EQ(error.json, kChosenDetails);
        }
    }
    if (fake.open()) {
        const std::vector<std::string> calls = fake.calls();
        EXPECT_EQ(calls, *c.logged == '\0' ? std::vector<std::string>{}
                                           : std::vector<std::string>{c.logged});
    }
    fake.close();
    EXPECT_FALSE(coreLibraryLoaded());
}

TEST(CoreLibraryBridgeTest, FailuresBecomeStatusExceptionsAndTheLibraryIsClosed) {
    for (size_t index = 0; index < std::size(kFailures); ++index) {
        SCOPED_TRACE(kFailures[index].name);
        EXPECT_EQ(runChild("DISABLED_CoreLibraryBridgeChild.Failure", kFailures[index].folder,
                           {std::string(kCaseVariable) + "=" + std::to_string(index)}),
                  0);
    }
}

// The real core library over the stand-in driver.
class DISABLED_CoreLibraryChild : public testing::Test {
protected:
    kzdriver::DeviceTree tree_;
};

TEST_F(DISABLED_CoreLibraryChild, ResetSizesTheSwitchStateForTheTopology) {
    const std::string module = tree_.addModule({6620, "SN6620", "", "0", ""});
    ASSERT_EQ(kzdriver::ModuleControl(module).switchStateSize(), 0u);

    kzhx6_wrapper::resetModule(module.c_str(), kMatrix);

    const sass::Topology& topology = *sass::topologyCache().get(kMatrix);
    const size_t relays = sass::relayInformationCache().get(kMatrix)->size();
    EXPECT_EQ(kzdriver::ModuleControl(module).switchStateSize(),
              sass::computeSwitchStateSize(relays, topology.channelNames.size(),
                                           topology.connectionList.size()));
    EXPECT_FALSE(coreLibraryLoaded());
}

TEST_F(DISABLED_CoreLibraryChild, SelfTestSucceeds) {
    const std::string module = tree_.addModule({6620, "SN6620", "", "0", ""});
    kzhx6_wrapper::selfTestModule(module.c_str());
    EXPECT_FALSE(coreLibraryLoaded());
}

TEST(CoreLibraryBridgeTest, TheRealLibraryResetsAndSelfTestsAStandinModule) {
    EXPECT_EQ(runChild("DISABLED_CoreLibraryChild.*", KZHX6_STANDIN_AS_CORE), 0);
}

}  // namespace
