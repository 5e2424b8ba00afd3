#pragma once

#include <pthread.h>

#include <cstdint>

#include "kzvold/tStatus.h"

namespace kzswitch_sae {
namespace nKZVOLD000 {

// The component that the plug-in's platform threads record with their failures.
inline constexpr char kThreadComponent[] = "kzswitch_sae";
inline constexpr int64_t kThreadAlreadyRunning = -52016;

// Body of a platform thread; run is called on the new thread.
class iThread {
public:
    virtual ~iThread() = default;
    virtual void run() = 0;
};

// Starts one joinable thread for a body with explicit scheduling and a name, and joins it.
// Destroying the controller neither stops nor joins the thread: its owner joins first.
class tThreadController {
public:
    tThreadController() = default;
    tThreadController(const tThreadController&) = delete;
    tThreadController& operator=(const tThreadController&) = delete;
    virtual ~tThreadController() = default;

    // SCHED_RR for a positive priority, SCHED_OTHER otherwise, never inherited from the caller.
    // A running thread gives -52016 and is left alone.
    void start(iThread* target, int32_t priority, const char* name,
               nKZVOLDS100::tStatus& status);
    // Priority 0, name "kzswitch_sae".
    void start(iThread* target, nKZVOLDS100::tStatus& status);
    void join();

    bool running() const { return running_; }
    bool joinable() const { return joinable_; }

private:
    static void* startRoutine(void* controller);

    pthread_t thread_{};
    iThread* target_ = nullptr;
    // Owned by the new thread until it has named itself.
    char* name_ = nullptr;
    // The starting thread's owner, handed on to the new thread.
    const void* owner_ = nullptr;
    bool running_ = false;
    bool joinable_ = false;
};

}  // namespace nKZVOLD000
}  // namespace kzswitch_sae
