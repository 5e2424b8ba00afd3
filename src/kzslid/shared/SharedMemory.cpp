#include "kzslid/shared/SharedMemory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "errors/ErrorDetails.h"
#include "errors/ScopedStatus.h"
#include "kzslid/shared/SharedStateErrors.h"
#include "kzslid/shared/SharedStatePaths.h"
#include "kzvold/StatusCodes.h"

namespace kzslid {
namespace {

constexpr size_t kSmallestContents = 4096;
constexpr uint64_t kLargestContents = 0xFFFFFFFFu;

// 4096 x 2^k or the cap: the only sizes a growable segment ever has.
bool isContentsSize(uint64_t size) {
    return size == kLargestContents ||
           (size >= kSmallestContents && size < kLargestContents && (size & (size - 1)) == 0);
}

int retryFlock(int fd, int operation) {
    int result = 0;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

size_t contentsSizeFor(uint64_t n, kzerr::Status& status) {
    if (status.isError()) {
        return 0;
    }
    if (n > kLargestContents) {
        static const kzerr::ErrorLocation location = {__FILE__, __LINE__, "kzswitchHX6",
                                                      "ERR_OUT_OF_MEMORY"};
        if (status.setError(kOutOfMemory, location)) {
            kzerr::beginTranslatorErrorData(kzerr::kSwitchTranslator, status);
        }
        return 0;
    }
    if (n <= kSmallestContents) {
        return kSmallestContents;
    }
    if (n > (uint64_t{1} << 31)) {
        return static_cast<size_t>(kLargestContents);
    }
    uint64_t size = kSmallestContents;
    while (size < n) {
        size <<= 1;
    }
    return static_cast<size_t>(size);
}

bool openSharedMemoryFile(size_t length, const char* name, SegmentMapping& mapping,
                          kzerr::Status& status, SegmentFile kind) {
    if (status.isError()) {
        return false;
    }
    const bool mayCreate = kind == SegmentFile::openOrCreate;
    StateDirectory directory;
    directory.open("shm", mayCreate, status);
    if (status.isError()) {
        return false;
    }
    if (directory.fd() < 0) {
        if (!mayCreate && directory.error() == ENOENT) {
            reportCorruptTable(status, __LINE__);
        } else {
            reportStateDirectoryFault(status, directory.path(), directory.error(), __LINE__);
        }
        return false;
    }
    // A link in place of the file would aim the mapping and the chmod at its target.
    const int fd = ::openat(directory.fd(), name,
                            O_RDWR | O_NOFOLLOW | O_CLOEXEC | (mayCreate ? O_CREAT : 0),
                            kSharedFileMode);
    if (fd < 0) {
        if (!mayCreate && errno == ENOENT) {
            // The file that the table names is gone: its records went with it.
            reportCorruptTable(status, __LINE__);
        } else {
            reportSegmentFault(status, 0, __LINE__);
        }
        return false;
    }
    if (mayCreate) {
        shareMode(fd, kSharedFileMode);
    }
    auto fail = [&](int error, int line) {
        reportSegmentFault(status, error, line);
        ::close(fd);
        return false;
    };
    // Every user keeps a shared flock while mapped: an exclusive one succeeds only when no
    // process has the file mapped. Only then may this caller give the file its length.
    bool created = false;
    if (mayCreate && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        created = true;
        if (::ftruncate(fd, static_cast<off_t>(length)) != 0) {
            return fail(errno, __LINE__);
        }
        retryFlock(fd, LOCK_UN);
    } else {
        // Touching a page beyond the end of the file would be SIGBUS.
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            return fail(errno, __LINE__);
        }
        if (static_cast<uint64_t>(info.st_size) < length) {
            ::close(fd);
            reportCorruptTable(status, __LINE__);
            return false;
        }
    }
    void* address = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (address == MAP_FAILED) {
        return fail(errno, __LINE__);
    }
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        const int error = errno;
        ::munmap(address, length);
        return fail(error, __LINE__);
    }
    mapping.fd = fd;
    mapping.address = address;
    mapping.length = length;
    return created;
}

bool isStillMapped(const StateDirectory& directory, const char* name,
                   const SegmentMapping& mapping) {
    if (mapping.address == nullptr) {
        return false;
    }
    struct stat atPath {};
    struct stat mapped {};
    if (::fstatat(directory.fd(), name, &atPath, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstat(mapping.fd, &mapped) != 0) {
        return false;
    }
    return atPath.st_dev == mapped.st_dev && atPath.st_ino == mapped.st_ino &&
           static_cast<uint64_t>(mapped.st_size) >= mapping.length;
}

void closeMapping(SegmentMapping& mapping) {
    if (mapping.address == nullptr && mapping.length == 0) {
        return;
    }
    ::munmap(mapping.address, mapping.length);
    retryFlock(mapping.fd, LOCK_UN);
    ::close(mapping.fd);
    mapping = SegmentMapping{};
}

FixedSizeSharedMemory::FixedSizeSharedMemory(const char* name, size_t size,
                                             kzerr::Status& status) {
    if (status.isError()) {
        return;
    }
    try {
        const std::string base = name;
        lock_ = std::make_unique<MutexCrossProcess>((base + "Mutex").c_str(), status);
        if (status.isError()) {
            return;
        }
        file_ = base + "SharedMemory";
        const ScopedLock locked(*lock_, status);
        if (locked.locked() && openSharedMemoryFile(size, file_.c_str(), mapping_, status)) {
            std::memset(mapping_.address, 0, mapping_.length);
        }
    } catch (const std::bad_alloc&) {
        status.setCode(static_cast<int32_t>(nKZVOLDS100::kzvolderr_memoryFull));
    }
}

FixedSizeSharedMemory::~FixedSizeSharedMemory() {
    if (!lock_) {
        return;
    }
    kzerr::ScopedStatus own;
    const ScopedLock locked(*lock_, own);
    closeMapping(mapping_);
}

void FixedSizeSharedMemory::lock(kzerr::Status& status) {
    if (!lock_) {
        return;
    }
    lock_->lock(status);
    if (status.isError() || mapping_.address == nullptr) {
        return;
    }
    // A file removed, replaced or cut short by another process: reading the mapping could be
    // SIGBUS, and writing it would reach nobody.
    StateDirectory directory;
    if (directory.open("shm", false, status) && !isStillMapped(directory, file_.c_str(), mapping_)) {
        reportSegmentFault(status, 0, __LINE__);
    } else if (!status.isError() && directory.fd() < 0) {
        reportStateDirectoryFault(status, directory.path(), directory.error(), __LINE__);
    }
    if (status.isError()) {
        lock_->unlock();
    }
}

void FixedSizeSharedMemory::unlock() {
    if (lock_) {
        lock_->unlock();
    }
}

bool FixedSizeSharedMemory::isLocked() { return lock_ && lock_->isLocked(); }

void FixedSizeSharedMemory::requireSize(size_t bytes, kzerr::Status& status) {
    if (status.isError() || bytes <= mapping_.length) {
        return;
    }
    static const kzerr::ErrorLocation location = {__FILE__, __LINE__, "kzswitchHX6",
                                                  "kzvolderr_featureUnsupported"};
    if (status.setError(static_cast<int32_t>(nKZVOLDS100::kzvolderr_featureUnsupported),
                        location)) {
        kzerr::beginTranslatorErrorData(kzerr::kSwitchTranslator, status);
    }
}

GrowableSharedMemory::GrowableSharedMemory(const char* name, kzerr::Status& status) {
    if (status.isError()) {
        return;
    }
    try {
        name_ = name;
        lock_ = std::make_unique<MutexCrossProcess>((name_ + "Mutex").c_str(), status);
        if (status.isError()) {
            return;
        }
        const ScopedLock locked(*lock_, status);
        if (!locked.locked()) {
            return;
        }
        const bool created = openSharedMemoryFile(4, sizeFile().c_str(), size_, status);
        if (status.isError()) {
            return;
        }
        if (created) {
            // Nobody maps the size file. The table starts afresh, whatever an earlier generation
            // of users left, unless another process still maps a contents file of it: then the
            // size file was removed under that process, and its records are not ours to drop.
            if (contentsInUse(status)) {
                reportCorruptTable(status, __LINE__);
            } else {
                const size_t n = contentsSizeFor(0, status);
                if (createContents(n, contents_, status)) {
                    setSizeWord(static_cast<uint32_t>(n));
                }
            }
        } else {
            const uint32_t current = sizeWord();
            if (!isContentsSize(current)) {
                reportCorruptTable(status, __LINE__);
            } else {
                openContents(current, contents_, status);
            }
        }
        if (status.isError()) {
            // A refused opener keeps no share in the table.
            closeMapping(contents_);
            closeMapping(size_);
        }
    } catch (const std::bad_alloc&) {
        status.setCode(static_cast<int32_t>(nKZVOLDS100::kzvolderr_memoryFull));
    }
}

GrowableSharedMemory::~GrowableSharedMemory() {
    if (!lock_) {
        return;
    }
    kzerr::ScopedStatus own;
    const ScopedLock locked(*lock_, own);
    closeMapping(size_);
    closeMapping(contents_);
}

std::string GrowableSharedMemory::sizeFile() const { return name_ + "GrowableSharedMemorySize"; }

std::string GrowableSharedMemory::contentsFile(size_t length) const {
    return contentsPrefix() + std::to_string(length);
}

std::string GrowableSharedMemory::contentsPrefix() const {
    return name_ + "GrowableSharedMemoryContents";
}

uint32_t GrowableSharedMemory::sizeWord() const {
    uint32_t value = 0;
    std::memcpy(&value, size_.address, sizeof value);
    return value;
}

void GrowableSharedMemory::setSizeWord(uint32_t value) {
    std::memcpy(size_.address, &value, sizeof value);
}

bool GrowableSharedMemory::openContents(size_t length, SegmentMapping& mapping,
                                        kzerr::Status& status) {
    try {
        openSharedMemoryFile(length, contentsFile(length).c_str(), mapping, status,
                             SegmentFile::existing);
    } catch (const std::bad_alloc&) {
        status.setCode(static_cast<int32_t>(nKZVOLDS100::kzvolderr_memoryFull));
    }
    return !status.isError();
}

bool GrowableSharedMemory::createContents(size_t length, SegmentMapping& mapping,
                                          kzerr::Status& status) {
    bool created = false;
    try {
        created = openSharedMemoryFile(length, contentsFile(length).c_str(), mapping, status);
    } catch (const std::bad_alloc&) {
        status.setCode(static_cast<int32_t>(nKZVOLDS100::kzvolderr_memoryFull));
    }
    if (status.isError()) {
        return false;
    }
    if (!created) {
        // Another process maps a file of that size already, though the size word never named
        // it to this one: the table is not what this process believes.
        closeMapping(mapping);
        reportCorruptTable(status, __LINE__);
        return false;
    }
    std::memset(mapping.address, 0, mapping.length);
    return true;
}

bool GrowableSharedMemory::contentsInUse(kzerr::Status& status) const {
    StateDirectory directory;
    if (!directory.open("shm", false, status) || status.isError()) {
        return false;
    }
    const int listed = ::dup(directory.fd());
    DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (entries == nullptr) {
        if (listed >= 0) {
            ::close(listed);
        }
        // Unknown counts as in use: a table is never dropped on the strength of a failed look.
        return true;
    }
    const std::string prefix = contentsPrefix();
    bool inUse = false;
    while (const dirent* entry = ::readdir(entries)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) {
            continue;
        }
        const int fd = ::openat(directory.fd(), entry->d_name,
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            inUse = true;
        }
        ::close(fd);
        if (inUse) {
            break;
        }
    }
    ::closedir(entries);
    return inUse;
}

void GrowableSharedMemory::lock(kzerr::Status& status) {
    if (status.isError()) {
        return;
    }
    if (!lock_ || size_.address == nullptr) {
        reportSegmentFault(status, 0, __LINE__);
        return;
    }
    lock_->lock(status);
    if (status.isError()) {
        return;
    }
    try {
        checkFiles(status);
    } catch (const std::bad_alloc&) {
        status.setCode(static_cast<int32_t>(nKZVOLDS100::kzvolderr_memoryFull));
    }
    if (status.isError()) {
        lock_->unlock();
    }
}

void GrowableSharedMemory::checkFiles(kzerr::Status& status) {
    // Another process may have removed, replaced or truncated the files since this one last
    // looked; reading a mapping beyond its file's end would be SIGBUS.
    StateDirectory directory;
    directory.open("shm", false, status);
    if (status.isError()) {
        return;
    }
    if (directory.fd() < 0) {
        if (directory.error() == ENOENT) {
            reportCorruptTable(status, __LINE__);
        } else {
            reportStateDirectoryFault(status, directory.path(), directory.error(), __LINE__);
        }
        return;
    }
    if (!isStillMapped(directory, sizeFile().c_str(), size_)) {
        reportCorruptTable(status, __LINE__);
        return;
    }
    const uint32_t current = sizeWord();
    if (current == contents_.length) {
        if (!isStillMapped(directory, contentsFile(current).c_str(), contents_)) {
            reportCorruptTable(status, __LINE__);
        }
        return;
    }
    if (!isContentsSize(current)) {
        reportCorruptTable(status, __LINE__);
        return;
    }
    // Another process grew the segment since this one last looked.
    closeMapping(contents_);
    openContents(current, contents_, status);
}

void GrowableSharedMemory::unlock() {
    if (lock_) {
        lock_->unlock();
    }
}

bool GrowableSharedMemory::isLocked() { return lock_ && lock_->isLocked(); }

void GrowableSharedMemory::requireSize(size_t bytes, kzerr::Status& status) {
    if (status.isError() || bytes <= contents_.length) {
        return;
    }
    const size_t grown = contentsSizeFor(bytes, status);
    SegmentMapping next;
    if (!createContents(grown, next, status)) {
        return;
    }
    std::memcpy(next.address, contents_.address, contents_.length);
    closeMapping(contents_);
    setSizeWord(static_cast<uint32_t>(grown));
    contents_ = next;
}

}  // namespace kzslid
