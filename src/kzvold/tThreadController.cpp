/*
 * Starts a thread for an iThread with explicit scheduling, a kernel-visible name and the starter's
 * owner, and joins it later. start checks state and status, builds attributes, copies the name and
 * creates the thread. startRoutine, running on the new thread, takes over the owner and the name
 * copy before calling run. running_ and joinable_ become true only after creation succeeds.
 */
#include "kzvold/tThreadController.h"

#include <sched.h>
#include <sys/prctl.h>

#include <cstdlib>
#include <cstring>

#include "kzvold/StatusCodes.h"
#include "kzvold/tThreadOwner.h"

namespace kzswitch_sae {
namespace nKZVOLD000 {
namespace {

constexpr char kControllerFile[] = "tThreadController";
constexpr uint64_t kAlreadyRunningLine = 56;
constexpr char kThreadFile[] = "thread";
constexpr uint64_t kAttributesInitLine = 594;
constexpr uint64_t kAttributesSetLine = 632;

void setOsFault(nKZVOLDS100::tStatus& status, uint64_t line) {
    status.set(nKZVOLDS100::kzvolderr_osFault, kThreadComponent, kThreadFile, line);
}

// Destroys the attributes on every path out of start.
class ThreadAttributes {
public:
    // pthread_attr_destroy is called only for attributes whose init succeeded.
    ThreadAttributes() : initialised_(pthread_attr_init(&attributes_) == 0) {}
    ~ThreadAttributes() {
        if (initialised_) {
            pthread_attr_destroy(&attributes_);
        }
    }
    ThreadAttributes(const ThreadAttributes&) = delete;
    ThreadAttributes& operator=(const ThreadAttributes&) = delete;

    bool initialised() const { return initialised_; }

    bool configure(int32_t priority) {
        sched_param parameters{};
        parameters.sched_priority = priority;
        // Example: priority 10 gives SCHED_RR at 10 and priority 0 gives SCHED_OTHER at 0; any
        // failing call makes configure return false.
        return pthread_attr_setschedpolicy(&attributes_, priority > 0 ? SCHED_RR : SCHED_OTHER) ==
                   0 &&
               pthread_attr_setschedparam(&attributes_, &parameters) == 0 &&
               pthread_attr_setinheritsched(&attributes_, PTHREAD_EXPLICIT_SCHED) == 0;
    }
    const pthread_attr_t* get() const { return &attributes_; }

private:
    pthread_attr_t attributes_{};
    bool initialised_;
};

}  // namespace

void tThreadController::start(iThread* target, int32_t priority, const char* name,
                              nKZVOLDS100::tStatus& status) {
    if (running_) {
        status.set(kThreadAlreadyRunning, kThreadComponent, kControllerFile, kAlreadyRunningLine);
        return;
    }
    // A joined thread's handle is forgotten.
    running_ = false;
    joinable_ = false;
    if (status.isError()) {
        return;
    }
    ThreadAttributes attributes;
    if (!attributes.initialised()) {
        setOsFault(status, kAttributesInitLine);
        return;
    }
    if (!attributes.configure(priority)) {
        setOsFault(status, kAttributesSetLine);
        return;
    }
    target_ = target;
    owner_ = tThreadOwner::current();
    // The name is copied because the new thread reads it after start returns; that thread frees
    // the copy.
    name_ = name != nullptr ? ::strdup(name) : nullptr;
    if (name != nullptr && name_ == nullptr) {
        setOsFault(status, kAttributesSetLine);
        return;
    }
    // On failure the new thread never runs, so the copy is freed here instead.
    if (pthread_create(&thread_, attributes.get(), &startRoutine, this) != 0) {
        std::free(name_);
        name_ = nullptr;
        setOsFault(status, kAttributesSetLine);
        return;
    }
    running_ = true;
    joinable_ = true;
}

void tThreadController::start(iThread* target, nKZVOLDS100::tStatus& status) {
    start(target, 0, kThreadComponent, status);
}

void tThreadController::join() {
    // Clearing running_ makes a second join do nothing; joinable_ stays set until the next start.
    if (joinable_ && running_) {
        pthread_join(thread_, nullptr);
        running_ = false;
    }
}

void* tThreadController::startRoutine(void* controller) {
    auto* self = static_cast<tThreadController*>(controller);
    // The owner is adopted before run, so tThreadOwner::current on this thread reports the
    // starter's owner.
    tThreadOwner::adopt(self->owner_);
    if (self->name_ != nullptr) {
        // The kernel keeps the first 15 bytes of a longer name.
        ::prctl(PR_SET_NAME, self->name_, 0, 0, 0);
        std::free(self->name_);
        self->name_ = nullptr;
    }
    self->target_->run();
    return nullptr;
}

}  // namespace nKZVOLD000
}  // namespace kzswitch_sae
