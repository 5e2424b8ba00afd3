#pragma once

#include <pthread.h>

#include <atomic>

namespace kz {
namespace vbt {
namespace osdep {

// True when "/sys/kernel/realtime" reads "1"; probed once per process.
bool isRealTimeKernel();

// A recursive mutex that records its owner, so that only the owner can release it; uses
// priority inheritance on a real-time kernel. A mutex that cannot be made is a construction
// that throws kzerr::Exception -52003.
class RecursiveMutex {
public:
    RecursiveMutex();
    ~RecursiveMutex();
    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;

    void lock();
    // 0 when one level was released; non-zero when the caller is not the owner.
    int unlock();

private:
    pthread_mutex_t mutex_;
    // Atomic: a thread that does not hold the mutex reads them to refuse its unlock.
    std::atomic<pthread_t> owner_{};
    std::atomic<bool> owned_{false};
    int depth_ = 0;
};

}  // namespace osdep
}  // namespace vbt
}  // namespace kz
