#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace kztest {

// Polls every millisecond until the condition holds; false when it still does not after 30 s
// (a hung peer fails the test instead of hanging it).
template <typename Condition>
bool eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The exit code of a child process; -1 when it did not exit normally or was still running after
// 30 s (then it is killed).
inline int waitForExit(pid_t child) {
    int status = 0;
    if (!eventually([&] { return ::waitpid(child, &status, WNOHANG) == child; })) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs this test program again as a child that runs only `test` (a GoogleTest filter), with the
// settings ("NAME=value") added to its environment; the child's pid, or 0 when it could not start.
inline pid_t spawnSelf(const std::string& test, std::initializer_list<std::string> settings) {
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        environment.push_back(*entry);
    }
    for (const std::string& setting : settings) {
        environment.push_back(const_cast<char*>(setting.c_str()));
    }
    environment.push_back(nullptr);
    std::string filter = "--gtest_filter=" + test;
    char program[] = "/proc/self/exe";
    char* arguments[] = {program, filter.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, program, nullptr, nullptr, arguments, environment.data()) != 0) {
        return 0;
    }
    return child;
}

}  // namespace kztest
