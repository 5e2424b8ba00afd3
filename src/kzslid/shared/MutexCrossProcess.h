#pragma once

#include <pthread.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>

#include "kzslid/shared/Lockable.h"

namespace kzslid {

// A lock that excludes the other threads of this process (a mutex) and other processes (an
// exclusive flock on D/kz-switch/lock/<name>). Nests per thread; only the outermost lock and
// unlock touch the mutex and the file. Belongs to the process that built it: a forked child
// shares the lock file's open description with its parent, so there it takes no lock (-52008)
// and releases none.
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
    // Whether the calling thread holds the lock; and how deeply, meaningful to that thread only.
    bool heldByCaller() const;
    uint32_t depth() const { return count_.load(); }

private:
    int fd_ = -1;
    pid_t builder_ = 0;
    pthread_mutex_t mutex_{};
    bool mutexBuilt_ = false;
    std::atomic<pthread_t> owner_{};
    std::atomic<bool> ownerValid_{false};
    std::atomic<uint32_t> count_{0};
};

}  // namespace kzslid
