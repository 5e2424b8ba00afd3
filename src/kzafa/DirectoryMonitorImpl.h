#pragma once

#include <cstdint>
#include <vector>

namespace kzafa {

// Watches folders with inotify: a change of any entry in them, and the deletion or move of a
// folder itself, ends a wait. A wake-up pipe lets another thread end every later wait.
// Failures are kzerr::Exception.
class DirectoryMonitorImpl {
public:
    static constexpr unsigned kNoTimeout = 0xFFFFFFFFu;

    explicit DirectoryMonitorImpl(const char* path) : DirectoryMonitorImpl(&path, 1) {}
    DirectoryMonitorImpl(const char* const* paths, uint32_t count);
    DirectoryMonitorImpl(const DirectoryMonitorImpl&) = delete;
    DirectoryMonitorImpl& operator=(const DirectoryMonitorImpl&) = delete;
    ~DirectoryMonitorImpl();

    // Consumes one event: true, with the index of the path that reported it (the number of
    // paths for an unknown watch) when asked; false once woken. A time-out is -52007.
    bool wait(int* changedIndex) { return wait(kNoTimeout, changedIndex); }
    bool wait(unsigned timeoutMs, int* changedIndex);

    // Makes every later wait return false at once; only writes to the pipe.
    void wake();

private:
    void release();

    std::vector<int32_t> watches_;
    int inotifyFd_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
};

}  // namespace kzafa
