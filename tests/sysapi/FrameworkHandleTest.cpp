#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "kzcom/ComObject.h"
#include "kzsysapi/StandinSysApi.h"
#include "sysapix/framework/FrameworkHandle.h"
#include "sysapix/framework/NotificationHandler.h"
#include "support/Processes.h"
#include "sysapi/SlowHandlerAllocation.h"

namespace {

using sysapix::HResultException;
using sysapix::SystemFrameworkHandle;

constexpr uint32_t kAliasTag = 0x101F000;
// Matches the "0x1000A000" property key written into the item file by the search test, so a found
// item's interface path is read back under it.
constexpr uint32_t kInterfacePathTag = 0x1000A000;

// Items of the stand-in for one test; the stand-in's objects must all be gone at its end.
class FrameworkHandleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes before the file and the variable are set, so each test sees only its own
        // item list and armed failures.
        kzsysapistandin_reset();
        path_ = ::testing::TempDir() + "sysapix_client_items.json";
        // Every test starts from an empty list; tests that need items overwrite the same file with
        // writeItems before calling into the framework.
        writeItems("[]");
        setenv("KZSYSAPI_STANDIN_ITEMS", path_.c_str(), 1);
    }
    void TearDown() override {
        kzsysapistandin_reset();
        // baseline_ changes only in framework(), so a test that never calls it is compared against
        // zero.
        EXPECT_EQ(kzsysapistandin_liveObjects(), baseline_);
    }
    void writeItems(const std::string& json) { std::ofstream(path_) << json; }
    // The process-wide framework stays alive; count from after it.
    SystemFrameworkHandle& framework() {
        SystemFrameworkHandle& handle = SystemFrameworkHandle::instance();
        // The count is taken after instance() returns, so the framework's own objects are not
        // counted as leftovers at teardown.
        baseline_ = kzsysapistandin_liveObjects();
        return handle;
    }

    std::string path_;
    int32_t baseline_ = 0;
};

// First in the file: the process-wide framework does not exist yet.
TEST_F(FrameworkHandleTest, AFailedFrameworkIsMadeAgainByTheNextCall) {
    // Two rounds with different injected answers. A negative code comes back as the error's code
    // unchanged, while 0 is reported as 0x8000FFFF, as the check below expects.
    for (const int32_t answer : {static_cast<int32_t>(0x80004005u), 0}) {
        kzsysapistandin_failInstantiate(2, answer, 1);
        const int32_t before = kzsysapistandin_instantiations(2);
        try {
            SystemFrameworkHandle::instance();
            FAIL() << "no failure";
        } catch (const HResultException& error) {
            EXPECT_EQ(error.hresult(), answer < 0 ? answer : static_cast<int32_t>(0x8000FFFFu));
            EXPECT_NE(std::string(error.details()).find(R"("line":32,"component":"kzswitchHX6")"),
                      std::string::npos)
                << error.details();
        }
        // Each failed call made exactly one new attempt, so the failure is not remembered between
        // calls.
        EXPECT_EQ(kzsysapistandin_instantiations(2), before + 1);
    }
    SystemFrameworkHandle& made = framework();
    EXPECT_EQ(&SystemFrameworkHandle::instance(), &made);
    // Three attempts in all: the two failed rounds and the one that succeeded. The later
    // instance() call reused the made object instead of trying again.
    EXPECT_EQ(kzsysapistandin_instantiations(2), 3);
}

TEST_F(FrameworkHandleTest, SearchSkipsObjectsWithoutBagsAndFindsNothingQuietly) {
    writeItems(R"([
      {"name": "one", "alias": "Dev1", "expert": "kz-switch",
       "properties": {"0x1000A000": {"text": "/dev/kz/one"}}},
      {"name": "plain", "alias": "Dev1", "expert": "kz-switch", "bag": false},
      {"name": "other", "alias": "Dev1", "expert": "another"}])");
    SystemFrameworkHandle& handle = framework();
    {
        auto filter = handle.createPropertyBag();
        filter.setString(kAliasTag, "Dev1");
        // Of the three items only "one" is expected: "plain" has no bag and "other" belongs to
        // another expert.
        const auto found = handle.findItems("//localhost/kz-switch", 2, filter);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].getString(kInterfacePathTag), "/dev/kz/one");
        try {
            // A tag missing from the found bag raises an error instead of returning an empty
            // string.
            found[0].getString(0x10004000);
            FAIL() << "absent tag read";
        } catch (const HResultException& error) {
            EXPECT_EQ(static_cast<uint32_t>(error.hresult()), 0x80040371u);
        }
        filter.setString(kAliasTag, "Nobody");
        // A filter that matches nothing gives an empty result, not an error.
        EXPECT_TRUE(handle.findItems("//localhost/kz-switch", 2, filter).empty());
    }
}

TEST_F(FrameworkHandleTest, AFailingSearchRaisesTheServiceCode) {
    SystemFrameworkHandle& handle = framework();
    auto filter = handle.createPropertyBag();
    kzsysapistandin_failSearch(static_cast<int32_t>(0x80040380u));
    try {
        handle.findItems("//localhost/kz-switch", 2, filter);
        FAIL() << "no failure";
    } catch (const HResultException& error) {
        EXPECT_EQ(static_cast<uint32_t>(error.hresult()), 0x80040380u);
    }
}

TEST_F(FrameworkHandleTest, AnEmptyTagRequestNeverReachesTheService) {
    SystemFrameworkHandle& handle = framework();
    try {
        handle.requestTags(nullptr, {}, false);
        FAIL() << "no failure";
    } catch (const HResultException& error) {
        // The stand-in would have answered E_NOTIMPL.
        EXPECT_EQ(static_cast<uint32_t>(error.hresult()), 0x80070057u);
    }
}

TEST_F(FrameworkHandleTest, NotifyRefusesMissingArguments) {
    framework();
    auto* handler = CKZComObject<sysapix::CpqNotificationHandler>::create();
    int context = 0;
    // Without a context Notify returns 1. With a context but no name list it returns an error code
    // instead.
    EXPECT_EQ(handler->Notify(nullptr, 1, nullptr), 1);
    EXPECT_EQ(static_cast<uint32_t>(handler->Notify(&context, 1, nullptr)), 0x80004003u);
    // A count of zero after Release shows that the test held the only reference to the handler.
    EXPECT_EQ(handler->Release(), 0u);
}

// Several threads make the process's first registrations at once; 0 when they all passed the
// same handler to the service.
int raceFirstRegistrations() {
    kzsysapistandin_reset();
    SystemFrameworkHandle& handle = SystemFrameworkHandle::instance();
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int n = 0; n < 4; ++n) {
        threads.emplace_back([&] {
            // Each thread spins until go is set, so all four reach registerNotification as close
            // together as possible.
            while (!go) {
            }
            try {
                handle.registerNotification("item", nullptr);
            } catch (const HResultException&) {
                // The stand-in answers E_NOTIMPL after noting the handler.
            }
        });
    }
    // Set before the threads are released, so it is in effect for their first registrations.
    sysapitest::slowHandlerAllocation = true;
    go = true;
    for (std::thread& thread : threads) {
        thread.join();
    }
    return kzsysapistandin_notificationHandlers() == 1 ? 0 : 1;
}

// The handler is made once per process, so every round races in a child that has none yet
// (no test of this program registers in the parent).
TEST_F(FrameworkHandleTest, ConcurrentFirstRegistrationsShareOneHandler) {
    framework();
    for (int round = 0; round < 3; ++round) {
        // Each round forks from a parent that never registered, so every child starts without a
        // handler.
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            ::_exit(raceFirstRegistrations());
        }
        // Only the parent asserts. The child leaves through _exit, which skips the test
        // framework's exit handlers, and its status is checked here.
        ASSERT_EQ(kztest::waitForExit(child), 0) << "round " << round;
    }
}

}  // namespace
