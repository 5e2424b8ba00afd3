#include "kzjsonconfig/LockableFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "kzjsonconfig/LockableFileErrors.h"
#include "kzvold/tStatus.h"

namespace kzjsonconfig {

namespace {

// Readable and writable by the owner and the directory's group (the users who share the
// configuration), by no one else whatever the umask.
constexpr mode_t kSharedMode = 0660;
constexpr int kCreationAttempts = 6;
constexpr char kLockSuffix[] = ".lock";
// Times the lock between processes is taken again because its file was removed or replaced
// meanwhile, before that counts as a failure.
constexpr int kLockAttempts = 64;

std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Opens an existing regular file without following a symbolic link. On failure the descriptor
// is invalid and error holds the errno, or 0 when something other than a regular file is there.
UniqueDescriptor openRegular(const std::string& path, int flags, int& error) {
    // O_NONBLOCK: a FIFO put at the path must not block the open.
    UniqueDescriptor file(::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!file.valid()) {
        error = errno;
        return file;
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        error = errno;
        return UniqueDescriptor();
    }
    if (!S_ISREG(status.st_mode)) {
        error = 0;
        return UniqueDescriptor();
    }
    return file;
}

// Gives a file this process has just made the shared mode and the directory's group. A user
// outside that group cannot give it away, so a refused change of group is no failure: the file
// then keeps the creator's group.
int shareWithDirectoryGroup(int file, const std::string& directory) {
    if (::fchmod(file, kSharedMode) != 0) {
        return errno;
    }
    struct stat folder {};
    struct stat own {};
    if (::stat(directory.c_str(), &folder) == 0 && ::fstat(file, &own) == 0 &&
        own.st_gid != folder.st_gid) {
        (void)::fchown(file, static_cast<uid_t>(-1), folder.st_gid);
    }
    return 0;
}

// The errno of a failed fsync of the directory (its entries), 0 on success.
int syncDirectory(const std::string& directory) {
    UniqueDescriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        return errno;
    }
    return ::fsync(folder.get()) == 0 ? 0 : errno;
}

// Makes the empty file when nothing is at the path; anything already there is left alone.
void createEmpty(const std::string& path, const std::string& directory) {
    UniqueDescriptor file(
        ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kSharedMode));
    if (file.valid() && shareWithDirectoryGroup(file.get(), directory) == 0 &&
        ::fsync(file.get()) == 0) {
        syncDirectory(directory);
    }
}

void sleepBeforeRetry() {
    timespec remaining = {0, 10000000};
    while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

UniqueDescriptor openData(const std::string& path, const std::string& directory,
                          bool createIfMissing) {
    int error = 0;
    if (!createIfMissing) {
        UniqueDescriptor file = openRegular(path, O_RDONLY, error);
        if (!file.valid()) {
            raiseFileOpenFailure(path, 0);
        }
        return file;
    }
    // Another process may be making the file at the same moment; every process then opens
    // the one that was made.
    for (int attempt = 0; attempt < kCreationAttempts; ++attempt) {
        createEmpty(path, directory);
        UniqueDescriptor file = openRegular(path, O_RDONLY, error);
        if (file.valid()) {
            return file;
        }
        sleepBeforeRetry();
    }
    raiseFileOpenFailure(path, error);
}

// The lock file is only read (flock needs no more), so locking never reports a write. Another
// process may remove it at any moment; it is then made again.
UniqueDescriptor openLock(const std::string& path, const std::string& directory) {
    int error = ENOENT;
    for (int attempt = 0; attempt < kCreationAttempts; ++attempt) {
        UniqueDescriptor made(::open(path.c_str(),
                                     O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                     kSharedMode));
        if (made.valid()) {
            error = shareWithDirectoryGroup(made.get(), directory);
            if (error != 0) {
                raiseFileOpenFailure(path, error);
            }
            return made;
        }
        error = errno;
        if (error != EEXIST) {
            break;
        }
        UniqueDescriptor file = openRegular(path, O_RDONLY, error);
        if (file.valid()) {
            return file;
        }
        if (error != ENOENT) {
            break;
        }
    }
    raiseFileOpenFailure(path, error);
}

// Whether the descriptor is still the file at the path (not removed or replaced since).
bool isFileAtPath(int descriptor, const std::string& path) {
    struct stat named {};
    struct stat opened {};
    return ::lstat(path.c_str(), &named) == 0 && ::fstat(descriptor, &opened) == 0 &&
           named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// The folder's own descriptor, on which processes lock: a folder that holds the file cannot be
// removed, nor replaced by a rename, so whatever happens to the files in it, the lock stays.
UniqueDescriptor openFolder(const std::string& directory) {
    UniqueDescriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        raiseFileOpenFailure(directory, errno);
    }
    return folder;
}

// Whether another folder than the one opened is now at the path.
bool isOtherFolderAtPath(int folder, const std::string& directory) {
    struct stat named {};
    struct stat opened {};
    return ::stat(directory.c_str(), &named) == 0 && ::fstat(folder, &opened) == 0 &&
           (named.st_dev != opened.st_dev || named.st_ino != opened.st_ino);
}

// The process id in the name of a temporary file of this file ("<file>.<pid>.XXXXXX"), 0 for
// any other name.
pid_t writerOfTemporary(const std::string& fileName, const char* entry) {
    const size_t length = std::strlen(entry);
    if (length < fileName.size() + 9 || fileName.compare(0, std::string::npos, entry,
                                                         fileName.size()) != 0 ||
        entry[fileName.size()] != '.') {
        return 0;
    }
    const char* digits = entry + fileName.size() + 1;
    const char* end = entry + length - 7;  // ".XXXXXX"
    if (*end != '.' || digits == end || end - digits > 9) {
        return 0;
    }
    pid_t writer = 0;
    for (const char* digit = digits; digit < end; ++digit) {
        if (*digit < '0' || *digit > '9') {
            return 0;
        }
        writer = writer * 10 + (*digit - '0');
    }
    return writer;
}

// Removes the temporary files that writers which no longer run (killed mid-write) left beside
// the file. Only under the lock: no live writer of this file then has one in the making.
void removeStaleTemporaries(const std::string& path, const std::string& directory) {
    const std::string fileName = path.substr(path.rfind('/') + 1);
    DIR* folder = ::opendir(directory.c_str());
    if (folder == nullptr) {
        return;
    }
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(folder)) {
        const pid_t writer = writerOfTemporary(fileName, entry->d_name);
        if (writer <= 0) {
            continue;
        }
        // A process of the same id that runs again is taken for the writer: its file stays.
        if (writer == self || (::kill(writer, 0) != 0 && errno == ESRCH)) {
            ::unlinkat(::dirfd(folder), entry->d_name, 0);
        }
    }
    ::closedir(folder);
}

// The text's temporary file beside the configuration file: removed at the end of its scope
// unless it was renamed.
class TemporaryFile {
public:
    // The name carries the writer's process id, so that a later writer can tell a file left by
    // a writer that was killed.
    explicit TemporaryFile(const std::string& path)
        : name_(path + "." + std::to_string(::getpid()) + ".XXXXXX") {
        writer_.reset(::mkostemp(name_.data(), O_CLOEXEC));
        if (!writer_.valid()) {
            raiseFileAccessFailure("Failed to write file", errno);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!renamed_) {
            ::unlink(name_.c_str());
        }
    }

    int writer() const { return writer_.get(); }
    const std::string& name() const { return name_; }
    // The errno of the close, 0 on success.
    int closeWriter() { return writer_.reset() == 0 ? 0 : errno; }
    void renamed() { renamed_ = true; }

private:
    std::string name_;
    UniqueDescriptor writer_;
    bool renamed_ = false;
};

void writeWhole(int file, const char* begin, const char* end) {
    while (begin < end) {
        const ssize_t written = ::write(file, begin, static_cast<size_t>(end - begin));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            raiseFileAccessFailure("Failed to write file", written < 0 ? errno : ENOSPC);
        }
        begin += written;
    }
}

}  // namespace

LockableFile::LockableFile(const char* path, bool createIfMissing)
    : path_(path != nullptr ? path : ""),
      directory_(directoryOf(path_)),
      lockPath_(path_ + kLockSuffix),
      createIfMissing_(createIfMissing) {
    openOwnDescriptors();
    nKZVOLDS100::tStatus status;
    mutex_ = std::make_unique<atut::RecursiveMutex>(status);
    nKZVOLDS100::tStatus::throwIfFailed(status);
}

LockableFile::~LockableFile() = default;

// Closing a descriptor inherited from the parent leaves the parent's locks alone: they end only
// when the parent's own descriptors close or it unlocks.
void LockableFile::openOwnDescriptors() {
    file_ = openData(path_, directory_, createIfMissing_);
    folder_ = openFolder(directory_);
    lockFile_ = openLock(lockPath_, directory_);
    folderLock_ = kzafa::FileLockImpl(folder_.get());
    fileLock_ = kzafa::FileLockImpl(lockFile_.get());
    owner_ = ::getpid();
}

// The descriptors a forked child inherited share their locks with the parent: locking them
// would let both in at once, unlocking them would free the parent's lock. The inherited mutex
// may be held by a thread of the parent, which does not run in the child.
void LockableFile::takeOverInForkedChild() {
    const std::lock_guard<std::mutex> hold(takeOver_);
    if (::getpid() == owner_) {
        return;
    }
    nKZVOLDS100::tStatus status;
    auto mutex = std::make_unique<atut::RecursiveMutex>(status);
    nKZVOLDS100::tStatus::throwIfFailed(status);
    openOwnDescriptors();
    mutex_ = std::move(mutex);
}

void LockableFile::lock() {
    takeOverInForkedChild();
    mutex_->lock();
    try {
        lockFolder();
    } catch (...) {
        mutex_->unlock();
        throw;
    }
    try {
        lockBetweenProcesses();
    } catch (...) {
        folderLock_.unlock();
        mutex_->unlock();
        throw;
    }
    try {
        reopenWhenReplaced();
    } catch (...) {
        unlock();
        throw;
    }
}

// In a forked child that has not locked on its own, the locks and the mutex are the parent's.
void LockableFile::unlock() {
    if (::getpid() != owner_) {
        return;
    }
    fileLock_.unlock();
    folderLock_.unlock();
    mutex_->unlock();
}

// Files come and go in the folder; the folder itself stays while it holds the file. Only a
// folder put at the path in place of this one (moved away, made anew) needs opening again.
void LockableFile::lockFolder() {
    for (int attempt = 0;; ++attempt) {
        folderLock_.lock();
        if (!isOtherFolderAtPath(folder_.get(), directory_)) {
            return;
        }
        folderLock_.unlock();
        if (attempt == kLockAttempts) {
            kzafa::raiseLockFailure(ESTALE);
        }
        folder_ = openFolder(directory_);
        folderLock_ = kzafa::FileLockImpl(folder_.get());
    }
}

// Software that locks only the lock file still excludes this one, and the other way round, as
// long as that file stays. A lock file removed (or replaced) by another process no longer
// excludes such software: it locks a new file at the path. So that lock only counts once it is
// held on the file that is at the path.
void LockableFile::lockBetweenProcesses() {
    for (int attempt = 0;; ++attempt) {
        fileLock_.lock();
        if (isFileAtPath(lockFile_.get(), lockPath_)) {
            return;
        }
        fileLock_.unlock();
        if (attempt == kLockAttempts) {
            kzafa::raiseLockFailure(ESTALE);
        }
        lockFile_ = openLock(lockPath_, directory_);
        fileLock_ = kzafa::FileLockImpl(lockFile_.get());
    }
}

// Another process, or an editor, may have put a new file at the path since it was opened.
void LockableFile::reopenWhenReplaced() {
    struct stat named {};
    struct stat opened {};
    if (::lstat(path_.c_str(), &named) != 0 || ::fstat(file_.get(), &opened) != 0) {
        return;  // nothing at the path: the next write makes the file again
    }
    if (named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
        return;
    }
    int error = 0;
    UniqueDescriptor file = openRegular(path_, O_RDONLY, error);
    if (!file.valid()) {
        raiseFileOpenFailure(path_, error);
    }
    file_ = std::move(file);
}

void LockableFile::readAll(std::string& out) {
    out.clear();
    std::vector<char> chunk(4096);
    off_t offset = 0;
    for (;;) {
        const ssize_t count = ::pread(file_.get(), chunk.data(), chunk.size(), offset);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            raiseFileAccessFailure("Failed to read file", errno);
        }
        if (count == 0) {
            return;
        }
        out.append(chunk.data(), static_cast<size_t>(count));
        offset += count;
    }
}

void LockableFile::writeAll(const char* begin, const char* end) {
    removeStaleTemporaries(path_, directory_);
    TemporaryFile text(path_);
    const int shared = shareWithDirectoryGroup(text.writer(), directory_);
    if (shared != 0) {
        raiseFileAccessFailure("Failed to write file", shared);
    }
    writeWhole(text.writer(), begin, end);
    if (::fsync(text.writer()) != 0) {
        raiseFileAccessFailure("Failed to fsync file", errno);
    }
    // The reading descriptor of the new text, opened before its name changes.
    int error = 0;
    UniqueDescriptor written = openRegular(text.name(), O_RDONLY, error);
    if (!written.valid()) {
        raiseFileAccessFailure("Failed to write file", error);
    }
    const int closed = text.closeWriter();
    if (closed != 0) {
        raiseFileAccessFailure("Failed to write file", closed);
    }
    if (::rename(text.name().c_str(), path_.c_str()) != 0) {
        raiseFileAccessFailure("Failed to rename file", errno);
    }
    text.renamed();
    file_ = std::move(written);
    const int synced = syncDirectory(directory_);
    if (synced != 0) {
        raiseFileAccessFailure("Failed to fsync directory", synced);
    }
}

}  // namespace kzjsonconfig
