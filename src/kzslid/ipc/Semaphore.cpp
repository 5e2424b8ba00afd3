/*
 * Implements the platform semaphore over POSIX semaphores. An unnamed one lives in the object's
 * own storage. A named one is opened by a '/'-prefixed copy of the name, so other processes reach
 * the same semaphore. C-library failures are mapped from errno to status codes and recorded with
 * the component and line. An object whose construction failed has a null handle: post and wait do
 * nothing and timedWait fails.
 */
#include "kzslid/ipc/Semaphore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <ctime>

#include "kzvold/StatusCodes.h"

namespace nKZVOLD000 {

namespace {

constexpr char kComponent[] = "kzswitchHX6";
// The code for an open of a missing name with kOpenExisting.
constexpr int64_t kNoSuchSemaphore = -52010;
// Named semaphores are shared by the users of one group.
constexpr mode_t kSemaphoreMode = 0660;
// Where the C library keeps a named semaphore "/<name>": the file sem.<name>.
constexpr char kSemaphoreDirectory[] = "/dev/shm/sem.";

void fail(nKZVOLDS100::tStatus& status, int64_t code, int line) {
    status.set(code, kComponent, __FILE__, static_cast<uint64_t>(line));
}

int64_t openFailureCode(int error, int kind) {
    switch (error) {
    case EPERM:
        return nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly;
    case ENOENT:
        // Only an open that does not create can miss the name; with O_CREAT a missing path means
        // the name is invalid.
        return kind == tSemaphore::kOpenExisting ? kNoSuchSemaphore
                                                 : nKZVOLDS100::kzvolderr_invalidParameter;
    case EEXIST:
        return nKZVOLDS100::kzvolderr_objectNameCollision;
    case EINVAL:
    case ENAMETOOLONG:
        return nKZVOLDS100::kzvolderr_invalidParameter;
    case ENOSYS:
        return nKZVOLDS100::kzvolderr_featureUnsupported;
    default:  // ENFILE, EMFILE, ENOSPC, EACCES and the rest
        return nKZVOLDS100::kzvolderr_osFault;
    }
}

int64_t initFailureCode(int error) {
    switch (error) {
    case EPERM:
        return nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly;
    case EINVAL:
        return nKZVOLDS100::kzvolderr_invalidParameter;
    case ENOSYS:
        return nKZVOLDS100::kzvolderr_featureUnsupported;
    default:
        return nKZVOLDS100::kzvolderr_osFault;
    }
}

int64_t waitFailureCode(int error) {
    switch (error) {
    case EAGAIN:
    case ETIMEDOUT:
        return nKZVOLDS100::kzvolderr_operationTimedOut;
    case EINVAL:
        return nKZVOLDS100::kzvolderr_invalidParameter;
    case EDEADLK:
        return nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly;
    case ENOSYS:
        return nKZVOLDS100::kzvolderr_featureUnsupported;
    default:
        // Any other errno is reported as a deadlock.
        return nKZVOLDS100::kzvolderr_deadlock;
    }
}

int openFlags(int kind) {
    switch (kind) {
    case tSemaphore::kOpenOrCreate:
        return O_CREAT;
    case tSemaphore::kCreateExclusive:
        return O_CREAT | O_EXCL;
    default:
        return 0;
    }
}

// Opens the semaphore as the kind asks; created tells whether this call made it. A semaphore
// that may be created is first tried exclusively, so that its maker is known.
sem_t* openNamed(const char* name, int kind, uint32_t initialCount, bool& created) {
    created = false;
    // Only open-or-create needs the loop below; every other kind makes one call with the flags
    // openFlags gives it.
    if (kind != tSemaphore::kOpenOrCreate) {
        sem_t* opened = ::sem_open(name, openFlags(kind), kSemaphoreMode, initialCount);
        created = opened != SEM_FAILED && kind == tSemaphore::kCreateExclusive;
        return opened;
    }
    // Bounded: another process would have to remove the name between every two attempts.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // The exclusive create is tried first, because its success proves this call made the
        // semaphore.
        sem_t* opened = ::sem_open(name, O_CREAT | O_EXCL, kSemaphoreMode, initialCount);
        if (opened != SEM_FAILED) {
            created = true;
            return opened;
        }
        if (errno != EEXIST) {
            return SEM_FAILED;
        }
        // The name already exists, so it is opened. ENOENT means the name was removed after the
        // failed create, so the loop tries again.
        opened = ::sem_open(name, 0);
        if (opened != SEM_FAILED || errno != ENOENT) {
            return opened;
        }
    }
    // Eight lost rounds end here with errno ENOENT from the last open, which openFailureCode maps
    // to invalidParameter.
    return SEM_FAILED;
}

// sem_open applies the process umask to the mode. The mode is set on the semaphore's file
// afterwards rather than through the umask, which the other threads of the process share.
void shareMode(const char* name) {
    // The buffer fits the directory prefix, any name of at most kMaxNameLength bytes and the
    // terminator.
    char path[sizeof kSemaphoreDirectory + tSemaphore::kMaxNameLength + 1];
    // name + 1 skips the leading '/': "/abc" becomes /dev/shm/sem.abc.
    std::snprintf(path, sizeof path, "%s%s", kSemaphoreDirectory, name + 1);
    // O_NOFOLLOW stops a symbolic link at that path from redirecting the chmod. If the open fails,
    // the mode stays as sem_open left it.
    const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fchmod(fd, kSemaphoreMode);
        ::close(fd);
    }
}

}  // namespace

// A process-private (pshared 0) semaphore in storage_; handle_ stays null on failure.
tSemaphore::tSemaphore(uint32_t initialCount, nKZVOLDS100::tStatus& status) {
    if (status.isError()) {
        return;
    }
    if (::sem_init(&storage_, 0, initialCount) != 0) {
        fail(status, initFailureCode(errno), __LINE__);
        return;
    }
    handle_ = &storage_;
}

tSemaphore::tSemaphore(uint32_t initialCount, const char* name, int kind,
                       nKZVOLDS100::tStatus& status)
    : unlinkOnDestroy_(kind == kCreateExclusive) {
    if (status.isError()) {
        unlinkOnDestroy_ = false;
        return;
    }
    const size_t length = std::strlen(name);
    if (length > kMaxNameLength) {
        unlinkOnDestroy_ = false;
        fail(status, nKZVOLDS100::kzvolderr_invalidParameter, __LINE__);
        return;
    }
    // Two bytes beyond the length: the leading '/' and the terminator.
    name_ = static_cast<char*>(std::malloc(length + 2));
    if (name_ == nullptr) {
        unlinkOnDestroy_ = false;
        fail(status, nKZVOLDS100::kzvolderr_memoryFull, __LINE__);
        return;
    }
    name_[0] = '/';
    std::memcpy(name_ + 1, name, length + 1);
    bool created = false;
    sem_t* opened = openNamed(name_, kind, initialCount, created);
    if (opened == SEM_FAILED) {
        unlinkOnDestroy_ = false;
        fail(status, openFailureCode(errno, kind), __LINE__);
        return;
    }
    handle_ = opened;
    // Only the maker sets the sharing mode.
    if (created) {
        shareMode(name_);
    }
}

tSemaphore::~tSemaphore() {
    if (handle_ != nullptr) {
        // A named handle is only closed, so the name stays for other processes; an unnamed one is
        // destroyed.
        if (name_ != nullptr) {
            ::sem_close(handle_);
        } else {
            ::sem_destroy(handle_);
        }
    }
    // Unlinking removes the name; processes that still have it open keep working with their
    // handles.
    if (unlinkOnDestroy_ && name_ != nullptr) {
        ::sem_unlink(name_);
    }
    std::free(name_);
}

void tSemaphore::post() {
    if (handle_ != nullptr) {
        ::sem_post(handle_);
    }
}

void tSemaphore::wait() {
    if (handle_ == nullptr) {
        return;
    }
    // The wait restarts after a signal; any other error returns without a count taken and without
    // a report.
    while (::sem_wait(handle_) != 0 && errno == EINTR) {
    }
}

bool tSemaphore::timedWait(uint32_t milliseconds, nKZVOLDS100::tStatus& status) {
    if (status.isError()) {
        return false;
    }
    if (handle_ == nullptr) {
        fail(status, nKZVOLDS100::kzvolderr_invalidParameter, __LINE__);
        return false;
    }
    int result = 0;
    // 0 ms polls once. EAGAIN, when the count is 0, is reported as a time-out.
    if (milliseconds == 0) {
        result = ::sem_trywait(handle_);
    } else if (milliseconds == kWaitForever) {
        while ((result = ::sem_wait(handle_)) != 0 && errno == EINTR) {
        }
    } else {
        // An absolute deadline, so that interrupted waits do not extend the time-out.
        timespec deadline{};
        ::clock_gettime(CLOCK_REALTIME, &deadline);
        // Example: now is 5.900000000 s and the wait is 1250 ms. That gives 6 s plus 1150000000
        // ns, which the carry turns into 7 s and 150000000 ns.
        deadline.tv_sec += static_cast<time_t>(milliseconds / 1000);
        deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
        if (deadline.tv_nsec >= 1000000000L) {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000L;
        }
        while ((result = ::sem_timedwait(handle_, &deadline)) != 0 && errno == EINTR) {
        }
    }
    if (result == 0) {
        return true;
    }
    // ETIMEDOUT from a timed wait and EAGAIN from a poll both become operationTimedOut.
    fail(status, waitFailureCode(errno), __LINE__);
    return false;
}

void tSemaphore::unlink() {
    // The flag is cleared first so the destructor does not unlink the name a second time. This
    // works on any object opened by the name, not only its creator.
    unlinkOnDestroy_ = false;
    if (name_ != nullptr) {
        ::sem_unlink(name_);
    }
}

}  // namespace nKZVOLD000
