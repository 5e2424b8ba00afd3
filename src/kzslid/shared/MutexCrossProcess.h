#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "kzslid/shared/Lockable.h"

namespace kzslid {

// A lock that excludes the other threads of this process (a mutex) and other processes (an
// exclusive flock on D/kz-switch/lock/<name>). Nests per thread; only the outermost lock and
// unlock touch the mutex and the file.
class MutexCrossProcess : public LockableInterface {
public:
    // A lock file that cannot be opened sets -52006; the object can still be destroyed.
    MutexCrossProcess(const char* name, kzerr::Status& status);
    ~MutexCrossProcess() override;
    MutexCrossProcess(const MutexCrossProcess&) = delete;
    MutexCrossProcess& operator=(const MutexCrossProcess&) = delete;

    void lock(kzerr::Status& status) override;
    void unlock() override;
    bool isLocked() override { return count_.load() != 0; }

private:
    int fd_ = -1;
    pthread_mutex_t mutex_{};
    bool mutexBuilt_ = false;
    std::atomic<pthread_t> owner_{};
    std::atomic<bool> ownerValid_{false};
    std::atomic<uint32_t> count_{0};
};

}  // namespace kzslid
