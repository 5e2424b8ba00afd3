#pragma once

#include <semaphore.h>

#include <cstdint>

#include "kzvold/tStatus.h"

namespace nKZVOLD000 {

// A counting semaphore: unnamed and private to the process, or named and shared between
// processes. A failed creation leaves the handle null; such a semaphore must not be used.
class tSemaphore {
public:
    // Kinds of a named creation.
    static constexpr int kOpenExisting = 0;
    static constexpr int kOpenOrCreate = 1;
    static constexpr int kCreateExclusive = 2;  // also unlinked on destruction
    // Longest name (without the leading "/") that is accepted.
    static constexpr size_t kMaxNameLength = 249;
    static constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

    tSemaphore(uint32_t initialCount, nKZVOLDS100::tStatus& status);
    tSemaphore(uint32_t initialCount, const char* name, int kind, nKZVOLDS100::tStatus& status);
    ~tSemaphore();
    tSemaphore(const tSemaphore&) = delete;
    tSemaphore& operator=(const tSemaphore&) = delete;

    void post();
    // Waits, resuming after signals; other failures are not reported.
    void wait();
    // 0 tries once, kWaitForever has no limit; a time-out is -52007.
    bool timedWait(uint32_t milliseconds, nKZVOLDS100::tStatus& status);
    // Removes the name from the system now instead of on destruction.
    void unlink();

    bool valid() const { return handle_ != nullptr; }

private:
    sem_t storage_{};
    sem_t* handle_ = nullptr;
    char* name_ = nullptr;
    bool unlinkOnDestroy_ = false;
};

}  // namespace nKZVOLD000
