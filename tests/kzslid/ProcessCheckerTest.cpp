/*
 * Checks that ProcessChecker calls a process alive only while both its pid and its start time
 * still match. The cases are the test's own identity, altered copies of it, a zombie child, and a
 * child whose command name holds blanks and parentheses. The last test runs in two roles. With
 * KZSLID_TEST_RENAMED_CHILD set it is the child: it reports its start time over one pipe and
 * blocks on another until the parent closes it. Otherwise it is the parent, which spawns that
 * child through spawnSelf and passes the pipe descriptors in the variable.
 */
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kzslid/ipc/ProcessChecker.h"
#include "support/OwnedStatus.h"
#include "support/Processes.h"

namespace {

// Environment variable that tells a re-executed copy of the test binary to act as the renamed
// child; its value is three descriptors written as report,hold,holdWriter.
constexpr char kChildVariable[] = "KZSLID_TEST_RENAMED_CHILD";

TEST(ProcessCheckerTest, LivenessFollowsIdAndStartTime) {
    kzslid::ProcessChecker checker;
    kztest::OwnedStatus status;
    // The identity of this test process, the live reference that the cases below alter.
    const kzslid::ProcessIdentity self = checker.currentProcessIdentity(status);
    ASSERT_EQ(status.code, 0);
    EXPECT_EQ(self.pid, ::getpid());
    EXPECT_NE(self.startTime, 0u);

    struct Case {
        const char* what;
        int64_t pid;
        uint64_t startTime;
        int32_t incoming;
        bool alive;
    };
    // Each case sets incoming as the status code before the call. In the last case, pid 0 would be
    // dead, but a status already holding an error makes the check answer alive.
    const Case cases[] = {
        {"own identity", self.pid, self.startTime, 0, true},
        {"recycled id", self.pid, self.startTime + 1, 0, false},
        {"pid 0", 0, self.startTime, 0, false},
        {"negative pid", -1, self.startTime, 0, false},
        {"failed check counts as alive", 0, 0, -52008, true},
    };
    for (const Case& item : cases) {
        kztest::OwnedStatus check(item.incoming);
        EXPECT_EQ(checker.isSameProcessAlive(item.pid, item.startTime, check), item.alive)
            << item.what;
        // In none of these cases does the check change the status code: it neither clears an
        // incoming error nor adds one for a dead process.
        EXPECT_EQ(check.code, item.incoming) << item.what;
    }
}

// A process that ended but was not reaped yet still answers kill and keeps its start time.
TEST(ProcessCheckerTest, AnEndedChildNotYetReapedIsDead) {
    // The child exits at once and the parent does not wait, so the child stays a zombie until the
    // waitpid at the end.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::_exit(0);
    }
    // Polls until the child's stat state is 'Z' (exited but not reaped), so the checks below see a
    // zombie rather than a running process.
    EXPECT_TRUE(kztest::eventually([&] { return kzslid::readProcessStat(child).state == 'Z'; }));
    const uint64_t startTime = kzslid::readProcessStartTime(child);
    EXPECT_NE(startTime, 0u);
    // kill with signal 0 still succeeds on the zombie, so a probe by kill alone would call it
    // alive; the checker must still answer dead.
    EXPECT_EQ(::kill(child, 0), 0);
    kzslid::ProcessChecker checker;
    kztest::OwnedStatus status;
    EXPECT_FALSE(checker.isSameProcessAlive(child, startTime, status));
    int exitStatus = 0;
    // Reaps the zombie so it does not outlive the test.
    EXPECT_EQ(::waitpid(child, &exitStatus, 0), child);
}

// A command name with blanks and parentheses must not shift the fields that follow it.
TEST(ProcessCheckerTest, ChildWithAnAwkwardNameStaysAlive) {
    // Child role: only the copy spawned below has this variable in its environment.
    if (const char* fds = std::getenv(kChildVariable)) {
        int report = -1;
        int hold = -1;
        int holdWriter = -1;
        // A malformed value ends the child with code 2, which the parent's waitForExit check then
        // shows as non-zero.
        if (std::sscanf(fds, "%d,%d,%d", &report, &hold, &holdWriter) != 3) {
            std::_Exit(2);
        }
        // Only the parent may keep the child waiting.
        ::close(holdWriter);
        // The start time as read under the program's plain name.
        const uint64_t startTime = kzslid::readProcessStartTime(::getpid());
        ::prctl(PR_SET_NAME, "a) b ) c d e", 0, 0, 0);
        // Sends the start time read before the rename, so the parent compares against a value read
        // under the plain name; a short write exits with code 3.
        if (::write(report, &startTime, sizeof startTime) != sizeof startTime) {
            std::_Exit(3);
        }
        char ignored = 0;
        // Blocks until every write end of hold is closed; the child closed its own copy, so only
        // the parent's close of hold[1] lets it finish.
        while (::read(hold, &ignored, 1) > 0) {
        }
        std::_Exit(0);
    }

    // Parent role: report carries the start time from child to parent, and hold keeps the child
    // running until the parent closes it.
    int report[2];
    int hold[2];
    ASSERT_EQ(::pipe(report), 0);
    ASSERT_EQ(::pipe(hold), 0);
    // The child finds the descriptors by these numbers, so they must stay open across the spawn.
    const std::string setting = std::string(kChildVariable) + "=" + std::to_string(report[1]) +
                                "," + std::to_string(hold[0]) + "," + std::to_string(hold[1]);
    // Reruns this same test in a child process, with the setting added to its environment.
    const pid_t child =
        kztest::spawnSelf("ProcessCheckerTest.ChildWithAnAwkwardNameStaysAlive", {setting});
    ASSERT_NE(child, 0);
    ::close(report[1]);
    ::close(hold[0]);

    uint64_t startTime = 0;
    // The read returns only once the child has written, and it writes after prctl, so the check
    // below already sees the awkward name.
    EXPECT_EQ(::read(report[0], &startTime, sizeof startTime),
              static_cast<ssize_t>(sizeof startTime));
    EXPECT_NE(startTime, 0u);
    kzslid::ProcessChecker checker;
    kztest::OwnedStatus status;
    EXPECT_TRUE(checker.isSameProcessAlive(child, startTime, status));

    ::close(hold[1]);
    ::close(report[0]);
    // Closing hold[1] ends the child's read loop; once the child has exited and been reaped, the
    // same identity must read as dead.
    EXPECT_EQ(kztest::waitForExit(child), 0);
    EXPECT_FALSE(checker.isSameProcessAlive(child, startTime, status));
}

}  // namespace
