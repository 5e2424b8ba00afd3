#include "kzhx6fake/Kzhx6Fake.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors/ScopedStatus.h"
#include "kzhx6.h"

namespace {

// The names the plug-in resolves, in its order.
const char* const kNames[] = {
    "kzhx6_sessionless_reset",
    "kzhx6_sessionless_softReset",
    "kzhx6_sessionless_selfTest",
    "kzhx6_sessionless_relayControl",
    "kzhx6_sessionless_getRelayCounts",
    "kzhx6_sessionless_setRelayCounts",
    "kzhx6_sessionless_getRelayPosition",
    "kzhx6_sessionless_connect",
    "kzhx6_sessionless_disconnect",
    "kzhx6_sessionless_disconnectAll",
    "kzhx6_sessionless_getRelayName",
    "kzhx6_sessionless_waitForSettle",
    "kzhx6_sessionless_getChannelName",
    "kzhx6_sessionless_getCurrentTopology",
    "kzhx6_sessionless_getAttributeUInt32",
    "kzhx6_sessionless_getAttributeInt32",
    "kzhx6_sessionless_getAttributeDouble",
    "kzhx6_sessionless_getAttributeBoolean",
    "kzhx6_sessionless_getAttributeString",
    "kzhx6_sessionless_getDeviceInterfacePaths",
};

constexpr char kPath[] = "/dev/kzhx6-slot3";
constexpr char kTopology[] = "6620/2-Wire 4x64 Matrix";
// Casting 0xBFFA400D to int32_t sets the sign bit, so the code is negative, which these tests
// treat as an error. Positive codes such as 0x3FFA0001 act as warnings.
constexpr auto kInvalidTopology = static_cast<int32_t>(0xBFFA400D);

// Opens the library with RTLD_NOW so all symbols resolve at load, and returns, in kNames order,
// the names dlsym cannot find. If the load fails, the test fails with the loader's message and
// every name is reported missing.
std::vector<std::string> missingNames(const char* file) {
    void* library = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(library, nullptr) << ::dlerror();
    std::vector<std::string> missing;
    for (const char* name : kNames) {
        if (library == nullptr || ::dlsym(library, name) == nullptr) {
            missing.push_back(name);
        }
    }
    if (library != nullptr) {
        ::dlclose(library);
    }
    return missing;
}

// Hands the C++ status object to the C interface by reinterpreting its address as the C record
// type.
kzerr_Status* record(kzerr::Status& status) {
    return reinterpret_cast<kzerr_Status*>(&status);
}

class Kzhx6FakeTest : public testing::Test {
protected:
    void SetUp() override { kzhx6fake_reset(); }
    void TearDown() override { kzhx6fake_reset(); }
};

TEST_F(Kzhx6FakeTest, TheLoaderPathGivesTheFakeForTheCoreLibrarysName) {
    // dlsym returns the same address as the reset function this test links to. This shows that the
    // name libkzhx6.so resolves to the fake rather than to another library.
    void* library = ::dlopen("libkzhx6.so", RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    EXPECT_EQ(::dlsym(library, "kzhx6_sessionless_reset"),
              reinterpret_cast<void*>(&kzhx6_sessionless_reset));
    ::dlclose(library);
    EXPECT_TRUE(missingNames("libkzhx6.so").empty());
}

TEST_F(Kzhx6FakeTest, TheShortBuildsLackTheirNames) {
    EXPECT_EQ(missingNames(KZHX6_FAKE_WITHOUT_LAST),
              std::vector<std::string>{"kzhx6_sessionless_getDeviceInterfacePaths"});
    EXPECT_EQ(missingNames(KZHX6_FAKE_WITHOUT_TWO),
              (std::vector<std::string>{"kzhx6_sessionless_waitForSettle",
                                        "kzhx6_sessionless_getDeviceInterfacePaths"}));
}

// The log keeps arguments as text. Strings are copied, integers written in decimal, a null string
// becomes "(null)", and an output pointer is logged as "pointer" or "null". The status argument is
// never logged, and a null status is accepted.
TEST_F(Kzhx6FakeTest, EveryCallIsLoggedWithItsArguments) {
    kzerr::ScopedStatus status;
    size_t needed = 0;
    EXPECT_EQ(kzhx6_sessionless_reset(kPath, kTopology, record(status)), 0);
    EXPECT_EQ(kzhx6_sessionless_selfTest(kPath, record(status)), 0);
    EXPECT_EQ(kzhx6_sessionless_getRelayName(kPath, 4, 0, &needed, nullptr, record(status)), 0);
    EXPECT_EQ(kzhx6_sessionless_relayControl(nullptr, "k1", -21, nullptr), 0);

    const auto calls = kzhx6fake::calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].function, "kzhx6_sessionless_reset");
    EXPECT_EQ(calls[0].arguments, (std::vector<std::string>{kPath, kTopology}));
    EXPECT_EQ(calls[1].function, "kzhx6_sessionless_selfTest");
    EXPECT_EQ(calls[1].arguments, std::vector<std::string>{kPath});
    EXPECT_EQ(calls[2].arguments,
              (std::vector<std::string>{kPath, "4", "0", "pointer", "null"}));
    EXPECT_EQ(calls[3].arguments, (std::vector<std::string>{"(null)", "k1", "-21"}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(Kzhx6FakeTest, TheChosenCodeIsMergedIntoTheCallersRecord) {
    constexpr char kDetails[] = R"({"error_constant":"chosen","elaboration":"relay stuck"})";
    struct Case {
        const char* name;
        int32_t incoming;
        int32_t chosen;
        const char* details;
        int32_t result;
        std::string json;
    };
    // The expected merge: a zero incoming code takes the chosen code and its details, and an error
    // replaces a warning. An error already present stays with no new details, a warning does not
    // replace an earlier warning, and success leaves the text as {}. Each call returns the code
    // left in the record.
    const Case cases[] = {
        {"an error with details", 0, kInvalidTopology, kDetails, kInvalidTopology, kDetails},
        {"a warning", 0, 0x3FFA0001, kDetails, 0x3FFA0001, kDetails},
        {"an error after a warning", 5, -3, kDetails, -3, kDetails},
        {"an error that was there first", -9, -3, kDetails, -9, "{}"},
        {"a warning after a warning", 5, 7, kDetails, 5, "{}"},
        {"success", 0, 0, nullptr, 0, "{}"},
    };
    for (const Case& one : cases) {
        kzhx6fake_answer(one.chosen, one.details);
        kzerr::ScopedStatus status;
        status.code = one.incoming;
        EXPECT_EQ(kzhx6_sessionless_reset(kPath, kTopology, record(status)), one.result)
            << one.name;
        EXPECT_EQ(status.code, one.result) << one.name;
        EXPECT_EQ(std::string(status.text()), one.json) << one.name;
    }
    // Six calls, one per case: choosing a new answer does not clear the call count.
    EXPECT_EQ(kzhx6fake_callCount(), 6);
}

TEST_F(Kzhx6FakeTest, WithoutDetailsTheFakeNamesItself) {
    // With null details the fake writes its own JSON, naming itself as the component. A null
    // status still gets the chosen code as the return value.
    kzhx6fake_answer(-5, nullptr);
    kzerr::ScopedStatus status;
    EXPECT_EQ(kzhx6_sessionless_selfTest(kPath, record(status)), -5);
    EXPECT_NE(std::string(status.text()).find(R"("component":"kzhx6_fake")"), std::string::npos)
        << status.text();
    EXPECT_EQ(kzhx6_sessionless_selfTest(kPath, nullptr), -5);
}

}  // namespace
