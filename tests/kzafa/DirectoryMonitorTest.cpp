// The inotify watch of the configuration folder.
#include "kzafa/DirectoryMonitorImpl.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/ManyDescriptors.h"
#include "support/RaisedError.h"

namespace {

using kzafa::DirectoryMonitorImpl;
namespace fs = std::filesystem;

// Long enough that a wait of a working monitor never runs into it.
constexpr unsigned kGenerousMs = 30000;

// The stream is a temporary, so the text is flushed and the file closed at the end of this
// statement, before the caller goes on to wait. Truncation turns a write over an existing file
// into a rewrite of its contents.
void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class DirectoryMonitorTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the trailing XXXXXX in place, which is why the pattern is a mutable
        // std::string and its data() is passed.
        std::string pattern = (fs::temp_directory_path() / "kzafa-XXXXXX").string();
        // A null result means no folder was made; the assertion ends SetUp before folder and file
        // are set.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        file = folder / "kzswitch.config";
        // Every test starts with one file holding "{}" in a fresh folder.
        writeFile(file, "{}");
    }
    // remove_all also deletes whatever a test added to the folder.
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    fs::path file;
};

TEST_F(DirectoryMonitorTest, EveryKindOfChangeInTheFolderEndsAWait) {
    struct Case {
        const char* label;
        std::function<void(const fs::path& folder, const fs::path& file)> change;
    };
    const std::vector<Case> cases = {
        {"rewrite", [](const fs::path&, const fs::path& f) { writeFile(f, "{\"a\": 1}"); }},
        {"neighbour created", [](const fs::path& d, const fs::path&) { writeFile(d / "n", ""); }},
        {"file deleted", [](const fs::path&, const fs::path& f) { fs::remove(f); }},
        {"file replaced by rename",
         [](const fs::path& d, const fs::path& f) {
             // The rename moves a second file over the watched name, so the folder sees a name
             // replaced rather than the old file's contents written.
             fs::path temporary = d / "replacement";
             writeFile(temporary, "{}");
             fs::rename(temporary, f);
         }},
        {"mode changed",
         [](const fs::path&, const fs::path& f) { ::chmod(f.c_str(), 0600); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets its own folder and monitor, so an event left over from one case cannot
        // end the wait of the next. The fixture's own TearDown still runs once after the loop, for
        // the last folder.
        TearDown();
        SetUp();
        // The monitor is built before the change, so only the change made after it is expected.
        // With a single path, the reported index must be 0.
        DirectoryMonitorImpl monitor(folder.c_str());
        c.change(folder, file);
        int index = -1;
        EXPECT_TRUE(monitor.wait(kGenerousMs, &index));
        EXPECT_EQ(index, 0);
    }
}

TEST_F(DirectoryMonitorTest, ReportsWhichPathChanged) {
    const fs::path second = folder / "second";
    fs::create_directory(second);
    // The c_str pointers stay valid because folder and second outlive the monitor.
    const char* paths[] = {folder.c_str(), second.c_str()};
    DirectoryMonitorImpl monitor(paths, 2);
    writeFile(second / "x", "");
    int index = -1;
    // The index is the position in the paths array, so a write inside second must report 1, not 0.
    EXPECT_TRUE(monitor.wait(kGenerousMs, &index));
    EXPECT_EQ(index, 1);
}

TEST_F(DirectoryMonitorTest, AfterAWakeEveryWaitReturnsFalseAtOnce) {
    DirectoryMonitorImpl monitor(folder.c_str());
    writeFile(file, "changed");
    // The change on the line above is already pending when wake is called. The test requires every
    // later wait to return false, so a wake wins over pending events and is not used up by one
    // wait.
    monitor.wake();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(monitor.wait(nullptr));
    }
}

// One event per wait, also when its name needs more than the first read's buffer.
TEST_F(DirectoryMonitorTest, ReadsALongNameOnARetryAndConsumesOneEventPerWait) {
    DirectoryMonitorImpl monitor(folder.c_str());
    fs::create_directory(folder / std::string(100, 'n'));
    // The second directory gives the second wait an event of its own to consume.
    fs::create_directory(folder / "m");
    EXPECT_TRUE(monitor.wait(kGenerousMs, nullptr));
    EXPECT_TRUE(monitor.wait(kGenerousMs, nullptr));
    // No event is left, so the third wait times out after 100 ms. raisedBy captures the error it
    // throws, and the requested timeout must appear in the error's debug JSON.
    const kztest::RaisedError error = kztest::raisedBy([&] { monitor.wait(100, nullptr); });
    EXPECT_EQ(error.code, -52007);
    EXPECT_EQ(error.errorConstant, "kzvolderr_operationTimedOut");
    EXPECT_EQ(error.component, "kzswitch_sae");
    EXPECT_NE(error.json.find(R"("kzafa_debug":{"requested_timeout_ms":100})"), std::string::npos)
        << error.json;
}

// A host process may hold many files: the monitor's own descriptors are then numbered past
// what a select set can hold, and must work as well.
TEST_F(DirectoryMonitorTest, SeesAChangeWhenItsDescriptorsAreNumberedPast1024) {
    // POSIX gives each new descriptor the lowest free number, so with 1100 held the monitor's own
    // descriptors are numbered above 1024.
    kztest::ManyDescriptors held(1100);
    if (!held.ready()) {
        GTEST_SKIP() << "the descriptor limit cannot be raised past 1100";
    }
    DirectoryMonitorImpl monitor(folder.c_str());
    writeFile(file, "{\"a\": 1}");
    int index = -1;
    EXPECT_TRUE(monitor.wait(kGenerousMs, &index));
    EXPECT_EQ(index, 0);
    // Both the event path and the wake path must work with the high-numbered descriptors.
    monitor.wake();
    EXPECT_FALSE(monitor.wait(kGenerousMs, nullptr));
}

TEST_F(DirectoryMonitorTest, AMissingFolderIsAnOsFaultWithTheErrno) {
    // This path never exists under the fresh folder, so the constructor throws. Errno 2 is ENOENT
    // on Linux.
    const std::string missing = (folder / "missing").string();
    const kztest::RaisedError error =
        kztest::raisedBy([&] { DirectoryMonitorImpl monitor(missing.c_str()); });
    EXPECT_EQ(error.code, -52008);
    EXPECT_EQ(error.errorConstant, "kzvolderr_osFault");
    EXPECT_NE(error.json.find(R"("internal_error":{"api":"errno","code":2)"), std::string::npos)
        << error.json;
}

}  // namespace
