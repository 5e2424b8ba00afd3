/*
 * Checks generatedSessionName: every name must be a lowercase version-4 UUID string, names drawn
 * by threads at the same time must all differ, and a forked child must draw names other than its
 * parent's.
 */
#include "kzhx6/session/GeneratedSessionName.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace kzhx6 {
namespace {

bool isVersion4Uuid(const std::string& name) {
    // The version nibble must be 4 and the variant nibble one of 8, 9, a or b, in lower case only;
    // regex_match needs the whole string, so exactly 36 characters pass. The regex is static, so
    // it is compiled once.
    static const std::regex form(
        "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    return std::regex_match(name, form);
}

TEST(GeneratedSessionNameTest, ThreadsDrawingAtOnceGetDistinctVersion4Uuids) {
    constexpr int kThreads = 8;
    constexpr int kNamesPerThread = 200;
    std::vector<std::vector<std::string>> drawn(kThreads);
    // 8 threads × 200 names = 1600; each thread fills only its own vector, so no lock is needed,
    // and the set reaches 1600 only if no name repeats.
    std::vector<std::thread> threads;
    for (auto& names : drawn) {
        threads.emplace_back([&names] {
            for (int index = 0; index < kNamesPerThread; ++index) {
                names.push_back(generatedSessionName());
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::set<std::string> distinct;
    for (const auto& names : drawn) {
        for (const std::string& name : names) {
            EXPECT_TRUE(isVersion4Uuid(name)) << name;
            distinct.insert(name);
        }
    }
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads * kNamesPerThread));
}

// The generator is seeded once per process: a forked child that kept its parent's state would
// draw the very names that the parent draws next.
TEST(GeneratedSessionNameTest, AForkedChildDrawsOtherNamesThanItsParent) {
    // Drawing once before the fork makes the parent's generator state exist, so the child inherits
    // it.
    generatedSessionName();
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        const std::string name = generatedSessionName();
        const ssize_t written = write(pipeEnds[1], name.data(), name.size());
        // _exit skips the exit handlers and stream flushes inherited from the test process; the
        // status is 0 only if the whole name was written.
        _exit(written == static_cast<ssize_t>(name.size()) ? 0 : 1);
    }
    // The parent closes its write end, so the read sees end-of-file if the child dies without
    // writing.
    close(pipeEnds[1]);
    const std::string parentName = generatedSessionName();
    // 36 is the length of a UUID string; the read must return all of it.
    std::string childName(36, '\0');
    const ssize_t read = ::read(pipeEnds[0], childName.data(), childName.size());
    close(pipeEnds[0]);
    int childStatus = 0;
    // The child is reaped and must have exited with 0 before its bytes are trusted.
    ASSERT_EQ(waitpid(child, &childStatus, 0), child);
    ASSERT_TRUE(WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0);
    ASSERT_EQ(read, 36);
    EXPECT_TRUE(isVersion4Uuid(childName)) << childName;
    EXPECT_NE(childName, parentName);
}

}  // namespace
}  // namespace kzhx6
