// The poller of the configuration folder and the log of a caught exception.
#include "kzjsonconfig/DirectoryPoller.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "errors/Exception.h"
#include "kzjsonconfig/CaughtException.h"
#include "kzjsonconfig/ConfigurationData.h"
#include "kzjsonconfig/SynchronizedConfigurationInterface.h"
#include "support/Processes.h"

namespace {

namespace fs = std::filesystem;

// Counts the poller's requests.
class CountingTarget : public kzjsonconfig::SynchronizedConfigurationInterface {
public:
    // Only requestUpdate matters here; the other members do nothing, report no change or give no
    // snapshot.
    void update(const kzjsonconfig::ConfigurationData&) override {}
    bool waitForChanges(ChangeSet&) override { return false; }
    void requestUpdate() override { ++requests; }
    void stop() override {}
    std::unique_ptr<kzjsonconfig::ConfigurationData> snapshot() override { return nullptr; }

    // Atomic because the test thread reads it while the poller may call requestUpdate from another
    // thread.
    std::atomic<int> requests{0};
};

class DirectoryPollerTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kzpoller-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so pattern then names the created folder.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // The folder starts with a configuration file, which the test then rewrites.
        std::ofstream(folder / "kzswitch.config") << "{}";
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

TEST_F(DirectoryPollerTest, RequestsAReReadAfterEachChangeInTheFolder) {
    CountingTarget target;
    kzjsonconfig::DirectoryPoller poller(&target, folder.c_str());
    nKZVOLDS100::tStatus status;
    // start reports through status, and code 0 is required before the folder is changed.
    poller.start(status);
    ASSERT_EQ(status.code, 0);

    std::ofstream(folder / "kzswitch.config", std::ios::trunc) << "{\"version\": 1}";
    EXPECT_TRUE(kztest::eventually([&] { return target.requests >= 1; }));
    const int afterRewrite = target.requests;
    // A new subfolder, not the configuration file, also leads to a request, so any change in the
    // folder counts.
    fs::create_directory(folder / "neighbour");
    EXPECT_TRUE(kztest::eventually([&] { return target.requests > afterRewrite; }));

    poller.stop();
}

TEST(CaughtExceptionTest, LogsWhatWasCaught) {
    struct Case {
        std::function<void()> raise;
        std::string line;
    };
    // Builds a call that throws a kzerr::Exception with this code and, unless json is null, this
    // JSON detail.
    const auto raiseStatus = [](int32_t code, const char* json) {
        return [code, json] {
            kzerr::Exception error;
            error.status().code = code;
            if (json != nullptr) {
                error.status().setJson(json);
            }
            throw error;
        };
    };
    // Negative codes log as FAIL, positive ones as WARN and 0 as PASS, and a status never given
    // JSON prints null. Standard exceptions log their type and what(), and anything else is logged
    // as unknown.
    const std::vector<Case> cases = {
        {raiseStatus(-52008, R"({"a":1})"), R"(Caught kzerr exception: FAIL(-52008,{"a":1}))"},
        {raiseStatus(7, "{}"), "Caught kzerr exception: WARN(7,{})"},
        {raiseStatus(0, nullptr), "Caught kzerr exception: PASS(0,null)"},
        {[] { throw std::runtime_error("boom"); },
         R"(Caught exception of type <std::runtime_error> with what() returning "boom")"},
        {[] { throw 5; }, "Caught exception of unknown type."},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        try {
            c.raise();
        } catch (...) {
            // Called inside the catch block, where the current exception is the one to log.
            kzjsonconfig::logCaughtException();
        }
        const std::string printed = testing::internal::GetCapturedStderr();
        // The expected line must end with a newline.
        EXPECT_NE(printed.find(c.line + "\n"), std::string::npos) << printed;
    }
}

}  // namespace
