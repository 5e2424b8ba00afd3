#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/Processes.h"

namespace kztest {

// A second process of a two-process test (this program run again, running only `test`) with
// two pipes: it reports lines through one and is held by the other until released. The child
// finds its part and pipe ends in the environment variable `variable` (see PipedChildSide).
class PipedChild {
public:
    PipedChild(const char* variable, const std::string& test, const std::string& part,
               std::chrono::milliseconds patience = std::chrono::seconds(30))
        : patience_(patience) {
        if (::pipe(report_) != 0 || ::pipe(hold_) != 0) {
            return;
        }
        const std::string setting = std::string(variable) + "=" + part + "," +
                                    std::to_string(report_[1]) + "," + std::to_string(hold_[0]) +
                                    "," + std::to_string(hold_[1]);
        pid_ = spawnSelf(test, {setting});
        ::close(report_[1]);
        ::close(hold_[0]);
    }
    ~PipedChild() {
        release();
        if (report_[0] >= 0) {
            ::close(report_[0]);
        }
        if (pid_ != 0) {
            exitCode();
        }
    }
    PipedChild(const PipedChild&) = delete;
    PipedChild& operator=(const PipedChild&) = delete;

    // 0 when the child could not be started.
    pid_t pid() const { return pid_; }

    // The next report line; "timeout" when none came in time, "" when the child ended.
    std::string next() {
        std::string line;
        char c = 0;
        const auto deadline = std::chrono::steady_clock::now() + patience_;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd entry{report_[0], POLLIN, 0};
            if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) != 1) {
                return "timeout";
            }
            if (::read(report_[0], &c, 1) != 1 || c == '\n') {
                return line;
            }
            line += c;
        }
    }

    // True when the child reports nothing within the given time.
    bool silentFor(int milliseconds) {
        pollfd entry{report_[0], POLLIN, 0};
        return ::poll(&entry, 1, milliseconds) == 0;
    }

    // Lets the child go on past PipedChildSide::waitForParent.
    void release() {
        if (hold_[1] >= 0) {
            ::close(hold_[1]);
            hold_[1] = -1;
        }
    }

    // Releases the child and waits for it: its exit code; -1 when it did not exit normally or
    // still ran after the patience (then it is killed).
    int exitCode() {
        release();
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + patience_;
        while (::waitpid(pid_, &status, WNOHANG) != pid_) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                pid_ = 0;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    std::chrono::milliseconds patience_;
    pid_t pid_ = 0;
    int report_[2] = {-1, -1};
    int hold_[2] = {-1, -1};
};

// The child's side of a PipedChild: its part and pipe ends.
struct PipedChildSide {
    std::string part;
    int report = -1;
    int hold = -1;

    // Fills the side from the environment variable; false when this process is not a child.
    // A malformed value ends the process.
    bool fromEnvironment(const char* variable) {
        const char* value = std::getenv(variable);
        if (value == nullptr) {
            return false;
        }
        char text[32] = {};
        int holdWriter = -1;
        if (std::sscanf(value, "%31[^,],%d,%d,%d", text, &report, &hold, &holdWriter) != 4) {
            std::_Exit(2);
        }
        ::close(holdWriter);
        part = text;
        return true;
    }

    void say(const std::string& line) const {
        const std::string text = line + "\n";
        if (::write(report, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            std::_Exit(3);
        }
    }

    // Blocks until the parent releases this child (or ends).
    void waitForParent() const {
        char ignored = 0;
        while (::read(hold, &ignored, 1) > 0) {
        }
    }
};

}  // namespace kztest
