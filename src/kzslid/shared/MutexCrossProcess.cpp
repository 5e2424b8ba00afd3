/*
 * Builds a lock from an in-process recursive mutex and an exclusive flock on a file in the state
 * directory's lock folder, with failures reported into the status. Only a thread's outermost lock
 * takes the mutex and then the flock, and only the unlock that brings its count back to zero
 * releases them. The pid recorded at construction keeps a forked child from touching the flock.
 */
#include "kzslid/shared/MutexCrossProcess.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string>

#include "errors/ErrorDetails.h"
#include "errors/InternalError.h"
#include "kz/vbt/PthreadSetup.h"
#include "kzslid/shared/SharedStatePaths.h"
#include "kzvold/StatusCodes.h"

namespace kzslid {
namespace {

constexpr char kComponent[] = "kzswitchHX6";

// refused: the state directory level that was refused, or null.
void reportLockFileNotOpened(const std::string& path, int error, const StateDirectory* refused,
                             kzerr::Status& status) {
    static const kzerr::ErrorLocation location = {__FILE__, __LINE__, kComponent,
                                                  "kzvolderr_resourceNotFound"};
    // The details are attached only when setError reports that it took this error.
    if (status.setError(static_cast<int32_t>(nKZVOLDS100::kzvolderr_resourceNotFound),
                        location)) {
        kzerr::OrderedDataCursor data =
            kzerr::beginTranslatorErrorData(kzerr::kSwitchTranslator, status);
        data.addElaboration("kSidlInvalidFileHandle")
            .addUsageString("kUsageTypeFilePath", path)
            .addUsageInt32("kSidlUsageTypeErrno", error);
        if (refused != nullptr && refused->refusedAsNoDirectory()) {
            data.addComment(
                (refused->path() + " is a symbolic link or no directory").c_str());
        }
    }
}

void reportOsFault(int error, kzerr::Status& status, int line) {
    const kzerr::ErrorLocation location = {__FILE__, line, kComponent, "kzvolderr_osFault"};
    if (status.setError(static_cast<int32_t>(nKZVOLDS100::kzvolderr_osFault), location)) {
        kzerr::addErrnoInternalError(status.appendPoint(2), error, status.growHandler());
    }
}

}  // namespace

MutexCrossProcess::MutexCrossProcess(const char* name, kzerr::Status& status)
    : builder_(::getpid()) {
    if (status.isError()) {
        return;
    }
    StateDirectory directory;
    directory.open("lock", true, status);
    if (status.isError()) {
        return;
    }
    std::string path;
    try {
        path = directory.intended() + "/" + name;
    } catch (const std::bad_alloc&) {
        status.setCode(static_cast<int32_t>(nKZVOLDS100::kzvolderr_memoryFull));
        return;
    }
    // The directory gave no descriptor without setting an error. The failure is reported here with
    // the directory's errno, and with a note when a level was refused as no directory.
    if (directory.fd() < 0) {
        reportLockFileNotOpened(path, directory.error(), &directory, status);
    } else {
        // A link in place of the file would let its maker aim our chmod and flock elsewhere.
        fd_ = ::openat(directory.fd(), name, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                       kSharedFileMode);
        if (fd_ < 0) {
            reportLockFileNotOpened(path, errno, nullptr, status);
        } else {
            // openat's mode is cut by the umask and ignored for an existing file, so the mode is
            // handed again to shareMode with the descriptor.
            shareMode(fd_, kSharedFileMode);
        }
    }
    // The mutex is built even after a failed open, and a failure here is reported only when no
    // earlier error holds.
    mutexBuilt_ = kz::vbt::osdep::initRecursiveMutex(mutex_);
    if (!mutexBuilt_ && !status.isError()) {
        static const kzerr::ErrorLocation location = {__FILE__, __LINE__, kComponent,
                                                      "kzvolderr_softwareFaultVOLDInternalUseOnly"};
        status.setError(static_cast<int32_t>(
            nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly), location);
    }
}

MutexCrossProcess::~MutexCrossProcess() {
    if (mutexBuilt_) {
        ::pthread_mutex_destroy(&mutex_);
    }
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void MutexCrossProcess::lock(kzerr::Status& status) {
    if (status.isError()) {
        return;
    }
    if (!heldByCaller()) {
        if (!mutexBuilt_ || fd_ < 0 || ::getpid() != builder_) {
            reportOsFault(EBADF, status, __LINE__);
            return;
        }
        ::pthread_mutex_lock(&mutex_);
        int result = 0;
        do {
            result = ::flock(fd_, LOCK_EX);
        } while (result != 0 && errno == EINTR);
        if (result != 0) {
            const int error = errno;
            // The mutex must not stay held by a call that failed.
            ::pthread_mutex_unlock(&mutex_);
            reportOsFault(error, status, __LINE__);
            return;
        }
        owner_.store(::pthread_self());
        ownerValid_.store(true);
    }
    // Example: two nested locks by one thread leave the count at 2, and only the unlock that
    // brings it back to 0 releases the file and the mutex.
    count_.fetch_add(1);
}

void MutexCrossProcess::unlock() {
    // Only the holder: a scope whose relock failed must not release another thread's hold.
    if (!heldByCaller()) {
        return;
    }
    const uint32_t count = count_.load();
    if (count == 0) {
        return;
    }
    if (count > 1) {
        count_.fetch_sub(1);
        return;
    }
    count_.fetch_sub(1);
    ownerValid_.store(false);
    owner_.store(pthread_t{});
    // A thread that held the lock when its process forked still holds it in the child. There the
    // count and the mutex are released, but not the flock, whose release would drop the parent's
    // lock on the shared description.
    if (::getpid() == builder_) {
        int result = 0;
        do {
            result = ::flock(fd_, LOCK_UN);
        } while (result != 0 && errno == EINTR);
    }
    ::pthread_mutex_unlock(&mutex_);
}

bool MutexCrossProcess::heldByCaller() const {
    return ownerValid_.load() && ::pthread_equal(owner_.load(), ::pthread_self()) != 0;
}

}  // namespace kzslid
