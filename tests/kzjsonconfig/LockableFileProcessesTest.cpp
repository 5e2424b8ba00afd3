#include "kzjsonconfig/LockableFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "kzjsonconfig/LockableFileHelpers.h"
#include "kzjsonconfig/UniqueDescriptor.h"
#include "support/Processes.h"
#include "support/RaisedError.h"
#include "support/RelocationFile.h"

// Each test runs this program again as the other process, which runs the matching
// LockableFileChild test with the file, its role and a pipe to report on in its environment.
namespace {

using kzjsonconfig::LockableFile;
using kzjsonconfig::UniqueDescriptor;
using kztest::contentOf;
using kztest::entriesOf;
using kztest::readLocked;
using kztest::writeFile;
using kztest::writeLocked;

constexpr char kFileVariable[] = "KZJSONCONFIG_FILE_TEST_FILE";
constexpr char kRoleVariable[] = "KZJSONCONFIG_FILE_TEST_ROLE";
constexpr char kReportVariable[] = "KZJSONCONFIG_FILE_TEST_REPORT";
constexpr char kChildTest[] = "LockableFileChild.Run";

void report(int pipe, const std::string& text) {
    const std::string line = text + '\n';
    if (::write(pipe, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        std::_Exit(90);
    }
}

// One line from the pipe; empty when the writer closed it or nothing came within 30 s.
std::string readLine(int pipe) {
    std::string line;
    char byte = 0;
    while (true) {
        pollfd wait{pipe, POLLIN, 0};
        if (::poll(&wait, 1, 30000) <= 0 || ::read(pipe, &byte, 1) != 1 || byte == '\n') {
            return line;
        }
        line += byte;
    }
}

// The child's part of each role; its exit code is 0 when it did its part.
int runChild(const std::string& role, const char* path, int pipe) {
    if (role == "waiter") {  // blocks on the lock, then reads what the holder wrote
        LockableFile file(path, false);
        report(pipe, "opened");
        report(pipe, readLocked(file));
        return 0;
    }
    if (role == "holder") {  // takes the lock and keeps it until killed
        LockableFile file(path, false);
        file.lock();
        report(pipe, "locked");
        ::pause();
        return 1;
    }
    if (role == "starter") {  // the first to find the file empty writes its text
        LockableFile file(path, true);
        const std::string mine = "{\"by\":" + std::to_string(::getpid()) + "}";
        file.lock();
        std::string text;
        file.readAll(text);
        if (text.empty()) {
            file.writeAll(mine.data(), mine.data() + mine.size());
        }
        file.unlock();
        report(pipe, readLocked(file));
        return 0;
    }
    if (role == "replacer") {
        LockableFile file(path, false);
        writeLocked(file, "from the other process");
        return 0;
    }
    if (role == "limited") {  // a write that the file-size limit stops part-way
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16, 16};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 2;
        }
        LockableFile file(path, false);
        const std::string text(100, 'n');
        file.lock();
        const kztest::RaisedError error =
            kztest::raisedBy([&] { file.writeAll(text.data(), text.data() + text.size()); });
        file.unlock();
        report(pipe, std::to_string(error.code) + " " + error.orderedData);
        return 0;
    }
    if (role == "killed") {  // killed by the file-size limit part-way through its write
        const rlimit noCore{0, 0};
        const rlimit limit{16, 16};
        std::signal(SIGXFSZ, SIG_DFL);
        if (::setrlimit(RLIMIT_CORE, &noCore) != 0 || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 2;
        }
        LockableFile file(path, false);
        writeLocked(file, std::string(100, 'k'));
        return 4;  // not reached
    }
    return 3;
}

TEST(LockableFileChild, Run) {
    const char* path = std::getenv(kFileVariable);
    const char* role = std::getenv(kRoleVariable);
    const char* pipe = std::getenv(kReportVariable);
    if (path == nullptr || role == nullptr || pipe == nullptr) {
        GTEST_SKIP() << "runs only as the child of a two-process test";
    }
    std::_Exit(runChild(role, path, std::atoi(pipe)));
}

class LockableFileProcessesTest : public ::testing::Test {
protected:
    void SetUp() override {
        int ends[2];
        ASSERT_EQ(::pipe2(ends, 0), 0);
        reader_.reset(ends[0]);
        writer_.reset(ends[1]);
        ::fcntl(reader_.get(), F_SETFD, FD_CLOEXEC);
    }

    pid_t spawn(const std::string& role) {
        const pid_t child = kztest::spawnSelf(
            kChildTest,
            {std::string(kFileVariable) + "=" + path_, std::string(kRoleVariable) + "=" + role,
             std::string(kReportVariable) + "=" + std::to_string(writer_.get())});
        EXPECT_NE(child, 0);
        return child;
    }

    // Whether a process waits for a lock of the file (the kernel lists it with "->").
    static bool waitsForLock(pid_t process) {
        std::ifstream locks("/proc/locks");
        std::string line;
        const std::string pid = " " + std::to_string(process) + " ";
        while (std::getline(locks, line)) {
            if (line.find("->") != std::string::npos && line.find(pid) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Whether a new descriptor of the path can be locked now (in this process too, a lock
    // held on another open file description excludes it).
    static bool lockable(const std::string& path) {
        UniqueDescriptor probe(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (::flock(probe.get(), LOCK_EX | LOCK_NB) != 0) {
            return false;
        }
        ::flock(probe.get(), LOCK_UN);
        return true;
    }

    // Forks a child that runs `body` and ends with exit(), so that static destructors run.
    template <typename Body>
    static pid_t forkExiting(Body body) {
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            std::exit(body());
        }
        return child;
    }

    static int exitCodeOf(pid_t child) {
        int status = 0;
        return ::waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status)
                                                                          : -1;
    }

    kztest::TemporaryFolder folder_;
    const std::string path_ = folder_.file("kzswitch.config");
    UniqueDescriptor reader_;
    UniqueDescriptor writer_;
};

// A forked child shares the open descriptors, and so the locks, of its parent. Ending the
// transaction it inherited, destroying its copy and exiting leave the parent's lock in place.
TEST_F(LockableFileProcessesTest, AForkedChildThatExitsLeavesItsParentsLock) {
    auto file = std::make_unique<LockableFile>(path_.c_str(), true);
    file->lock();
    const pid_t child = forkExiting([&] {
        file->unlock();
        file.reset();
        return 0;
    });
    ASSERT_EQ(exitCodeOf(child), 0);

    EXPECT_FALSE(lockable(folder_.path()));
    EXPECT_FALSE(lockable(path_ + ".lock"));
    file->unlock();
    EXPECT_TRUE(lockable(folder_.path()));
    EXPECT_TRUE(lockable(path_ + ".lock"));
}

// A child that uses the file locks on descriptors of its own: it waits for its parent.
TEST_F(LockableFileProcessesTest, AForkedChildThatLocksWaitsForItsParent) {
    LockableFile file(path_.c_str(), true);
    file.lock();
    const pid_t child = forkExiting([&] {
        std::string text;
        file.lock();
        file.readAll(text);
        text += " then the child";
        file.writeAll(text.data(), text.data() + text.size());
        file.unlock();
        return 0;
    });
    EXPECT_TRUE(kztest::eventually([&] { return waitsForLock(child); }));
    const std::string text = "the parent";
    file.writeAll(text.data(), text.data() + text.size());
    file.unlock();

    EXPECT_EQ(exitCodeOf(child), 0);
    EXPECT_EQ(readLocked(file), "the parent then the child");
}

TEST_F(LockableFileProcessesTest, AWaitingProcessReadsWhatTheHolderWrote) {
    LockableFile file(path_.c_str(), true);
    file.lock();
    const pid_t child = spawn("waiter");
    EXPECT_EQ(readLine(reader_.get()), "opened");
    EXPECT_TRUE(kztest::eventually([&] { return waitsForLock(child); }));

    const std::string text = "{\"written\":\"while the other waited\"}";
    file.writeAll(text.data(), text.data() + text.size());
    file.unlock();

    EXPECT_EQ(readLine(reader_.get()), text);
    EXPECT_EQ(kztest::waitForExit(child), 0);
}

TEST_F(LockableFileProcessesTest, TheLockOfAKilledHolderIsFree) {
    LockableFile file(path_.c_str(), true);
    const pid_t child = spawn("holder");
    ASSERT_EQ(readLine(reader_.get()), "locked");
    UniqueDescriptor probe(::open((path_ + ".lock").c_str(), O_RDONLY | O_CLOEXEC));
    EXPECT_NE(::flock(probe.get(), LOCK_EX | LOCK_NB), 0);

    ::kill(child, SIGKILL);
    EXPECT_EQ(kztest::waitForExit(child), -1);

    EXPECT_EQ(::flock(probe.get(), LOCK_EX | LOCK_NB), 0);
    ::flock(probe.get(), LOCK_UN);
    writeLocked(file, "after");
    EXPECT_EQ(readLocked(file), "after");
}

TEST_F(LockableFileProcessesTest, TwoProcessesStartingTogetherShareOneFile) {
    const pid_t first = spawn("starter");
    const pid_t second = spawn("starter");
    const std::string seenFirst = readLine(reader_.get());
    const std::string seenSecond = readLine(reader_.get());
    EXPECT_EQ(kztest::waitForExit(first), 0);
    EXPECT_EQ(kztest::waitForExit(second), 0);

    EXPECT_EQ(seenFirst, seenSecond);
    const std::set<std::string> writers = {"{\"by\":" + std::to_string(first) + "}",
                                           "{\"by\":" + std::to_string(second) + "}"};
    EXPECT_EQ(writers.count(seenFirst), 1u) << seenFirst;
    EXPECT_EQ(contentOf(path_), seenFirst);
}

TEST_F(LockableFileProcessesTest, AFileReplacedByAnotherProcessIsReadNext) {
    LockableFile file(path_.c_str(), true);
    writeLocked(file, "from this process");
    EXPECT_EQ(readLocked(file), "from this process");

    EXPECT_EQ(kztest::waitForExit(spawn("replacer")), 0);

    EXPECT_EQ(readLocked(file), "from the other process");
}

// Root ignores file permissions; a file-size limit stops its write all the same.
TEST_F(LockableFileProcessesTest, AWriteFailingPartWayLeavesTheOldTextAndNoTemporaryFile) {
    {
        LockableFile file(path_.c_str(), true);
        writeLocked(file, "old text");
    }
    const pid_t child = spawn("limited");
    EXPECT_EQ(readLine(reader_.get()),
              "-52012 [" + kztest::commentEntry("Failed to write file") + "]");
    EXPECT_EQ(kztest::waitForExit(child), 0);

    EXPECT_EQ(contentOf(path_), "old text");
    EXPECT_EQ(entriesOf(folder_.path()),
              (std::set<std::string>{"kzswitch.config", "kzswitch.config.lock"}));
}

}  // namespace

namespace {

// A writer killed mid-write leaves its temporary file; the next write removes it, and leaves
// the temporary file of a writer that still runs (process 1 always does).
TEST_F(LockableFileProcessesTest, TheNextWriteRemovesTheTemporaryFileOfAKilledWriter) {
    LockableFile file(path_.c_str(), true);
    writeLocked(file, "old text");
    const pid_t child = spawn("killed");
    EXPECT_EQ(kztest::waitForExit(child), -1);
    const std::string prefix = "kzswitch.config." + std::to_string(child) + ".";
    const std::set<std::string> left = entriesOf(folder_.path());
    EXPECT_EQ(left.size(), 3u);
    const auto stale = std::find_if(left.begin(), left.end(), [&](const std::string& name) {
        return name.rfind(prefix, 0) == 0 && name.size() == prefix.size() + 6;
    });
    ASSERT_NE(stale, left.end());
    EXPECT_EQ(contentOf(path_), "old text");
    writeFile(folder_.file("kzswitch.config.1.abcdef"), "of a live writer");

    writeLocked(file, "new text");

    EXPECT_EQ(contentOf(path_), "new text");
    EXPECT_EQ(entriesOf(folder_.path()),
              (std::set<std::string>{"kzswitch.config", "kzswitch.config.lock",
                                     "kzswitch.config.1.abcdef"}));
}

}  // namespace
