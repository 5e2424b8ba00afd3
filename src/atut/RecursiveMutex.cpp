#include "atut/RecursiveMutex.h"

#include "kzvold/StatusCodes.h"

namespace atut {

namespace {

// Destroys the attributes object at the end of the creation, on every path.
class MutexAttributes {
public:
    MutexAttributes() : initialised_(pthread_mutexattr_init(&attributes_) == 0) {}
    ~MutexAttributes() {
        if (initialised_) {
            pthread_mutexattr_destroy(&attributes_);
        }
    }
    MutexAttributes(const MutexAttributes&) = delete;
    MutexAttributes& operator=(const MutexAttributes&) = delete;

    bool configure() {
        return initialised_ &&
               pthread_mutexattr_settype(&attributes_, PTHREAD_MUTEX_RECURSIVE) == 0 &&
               pthread_mutexattr_setprotocol(&attributes_, PTHREAD_PRIO_INHERIT) == 0;
    }
    const pthread_mutexattr_t* get() const { return &attributes_; }

private:
    pthread_mutexattr_t attributes_{};
    bool initialised_;
};

}  // namespace

RecursiveMutex::RecursiveMutex(nKZVOLDS100::tStatus& status) {
    if (status.isError()) {
        return;
    }
    MutexAttributes attributes;
    created_ = attributes.configure() && pthread_mutex_init(&mutex_, attributes.get()) == 0;
    if (!created_) {
        KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly);
    }
}

RecursiveMutex::~RecursiveMutex() {
    if (created_) {
        pthread_mutex_destroy(&mutex_);
    }
}

void RecursiveMutex::lock() {
    if (created_) {
        pthread_mutex_lock(&mutex_);
    }
}

void RecursiveMutex::unlock() {
    if (created_) {
        pthread_mutex_unlock(&mutex_);
    }
}

}  // namespace atut
