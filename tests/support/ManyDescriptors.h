#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

namespace kztest {

// Holds the lowest descriptor numbers up to past `above`, as a host process with many open
// files does, so that the next descriptor made is numbered higher. The soft limit is raised
// as far as needed and restored, with the descriptors closed, at the end of the scope.
// ready() is false when the hard limit does not allow it.
class ManyDescriptors {
public:
    explicit ManyDescriptors(int above) {
        if (::getrlimit(RLIMIT_NOFILE, &saved_) != 0) {
            return;
        }
        const rlim_t needed = static_cast<rlim_t>(above) + 64;
        if (saved_.rlim_cur < needed) {
            if (saved_.rlim_max < needed) {
                return;
            }
            rlimit raised = saved_;
            raised.rlim_cur = needed;
            if (::setrlimit(RLIMIT_NOFILE, &raised) != 0) {
                return;
            }
            restore_ = true;
        }
        for (;;) {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                return;
            }
            held_.push_back(fd);
            if (fd > above) {
                ready_ = true;
                return;
            }
        }
    }
    ManyDescriptors(const ManyDescriptors&) = delete;
    ManyDescriptors& operator=(const ManyDescriptors&) = delete;
    ~ManyDescriptors() {
        for (int fd : held_) {
            ::close(fd);
        }
        if (restore_) {
            ::setrlimit(RLIMIT_NOFILE, &saved_);
        }
    }

    bool ready() const { return ready_; }
    size_t count() const { return held_.size(); }

private:
    rlimit saved_{};
    bool restore_ = false;
    bool ready_ = false;
    std::vector<int> held_;
};

}  // namespace kztest
