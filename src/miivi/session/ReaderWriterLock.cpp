#include "miivi/session/ReaderWriterLock.h"

#include "kzvold/StatusCodes.h"
#include "kzvold/tStatus.h"

namespace miivi {

namespace {

// Destroys the attributes object at the end of the creation, on every path.
class LockAttributes {
public:
    LockAttributes() : initialised_(pthread_rwlockattr_init(&attributes_) == 0) {}
    ~LockAttributes() {
        if (initialised_) {
            pthread_rwlockattr_destroy(&attributes_);
        }
    }
    LockAttributes(const LockAttributes&) = delete;
    LockAttributes& operator=(const LockAttributes&) = delete;

    // Reader preference is what lets a thread that holds a read lock take another while a
    // writer waits; a writer-preferring lock would deadlock there.
    bool configure() {
        return initialised_ &&
               pthread_rwlockattr_setkind_np(&attributes_, PTHREAD_RWLOCK_PREFER_READER_NP) == 0;
    }
    const pthread_rwlockattr_t* get() const { return &attributes_; }

private:
    pthread_rwlockattr_t attributes_{};
    bool initialised_;
};

}  // namespace

ReaderWriterLock::ReaderWriterLock() {
    LockAttributes attributes;
    if (!attributes.configure() || pthread_rwlock_init(&lock_, attributes.get()) != 0) {
        nKZVOLDS100::tStatus status;
        KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly);
        nKZVOLDS100::tStatus::throwIfFailed(status);
    }
}

ReaderWriterLock::~ReaderWriterLock() {
    pthread_rwlock_destroy(&lock_);
}

}  // namespace miivi
