#include "kzslid/shared/SharedMemory.h"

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
                          kzerr::Status& status) {
    if (status.isError()) {
        return false;
    }
    std::string path;
    buildKzslidPath("shm", path, status);
    if (status.isError()) {
        return false;
    }
    try {
        path += "/";
        path += name;
    } catch (const std::bad_alloc&) {
        status.setCode(static_cast<int32_t>(nKZVOLDS100::kzvolderr_memoryFull));
        return false;
    }
    // A link in place of the file would aim the mapping and the chmod at its target.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kSharedFileMode);
    if (fd < 0) {
        reportSegmentFault(status, 0, __LINE__);
        return false;
    }
    shareMode(fd, kSharedFileMode);
    auto fail = [&](int error, int line) {
        reportSegmentFault(status, error, line);
        ::close(fd);
        return false;
    };
    // Every user keeps a shared flock while mapped: an exclusive one succeeds only when no
    // process has the file mapped.
    bool created = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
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
        const ScopedLock locked(*lock_, status);
        if (locked.locked() &&
            openSharedMemoryFile(size, (base + "SharedMemory").c_str(), mapping_, status)) {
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
    if (lock_) {
        lock_->lock(status);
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
        const bool created = openSharedMemoryFile(
            4, (name_ + "GrowableSharedMemorySize").c_str(), size_, status);
        if (status.isError()) {
            return;
        }
        if (created) {
            // Whatever an earlier generation of users left is discarded.
            const size_t n = contentsSizeFor(0, status);
            if (openContents(n, true, contents_, status)) {
                setSizeWord(static_cast<uint32_t>(n));
            }
            return;
        }
        const uint32_t current = sizeWord();
        if (!isContentsSize(current)) {
            reportCorruptTable(status, __LINE__);
            return;
        }
        openContents(current, false, contents_, status);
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

uint32_t GrowableSharedMemory::sizeWord() const {
    uint32_t value = 0;
    std::memcpy(&value, size_.address, sizeof value);
    return value;
}

void GrowableSharedMemory::setSizeWord(uint32_t value) {
    std::memcpy(size_.address, &value, sizeof value);
}

bool GrowableSharedMemory::openContents(size_t length, bool zeroFill, SegmentMapping& mapping,
                                        kzerr::Status& status) {
    try {
        const std::string file =
            name_ + "GrowableSharedMemoryContents" + std::to_string(length);
        openSharedMemoryFile(length, file.c_str(), mapping, status);
    } catch (const std::bad_alloc&) {
        status.setCode(static_cast<int32_t>(nKZVOLDS100::kzvolderr_memoryFull));
    }
    if (status.isError()) {
        return false;
    }
    if (zeroFill) {
        std::memset(mapping.address, 0, mapping.length);
    }
    return true;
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
    const uint32_t current = sizeWord();
    if (current == contents_.length) {
        return;
    }
    if (!isContentsSize(current)) {
        reportCorruptTable(status, __LINE__);
    } else {
        // Another process grew the segment since this one last looked.
        closeMapping(contents_);
        openContents(current, false, contents_, status);
    }
    if (status.isError()) {
        lock_->unlock();
    }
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
    if (!openContents(grown, true, next, status)) {
        return;
    }
    std::memcpy(next.address, contents_.address, contents_.length);
    closeMapping(contents_);
    setSizeWord(static_cast<uint32_t>(grown));
    contents_ = next;
}

}  // namespace kzslid
