/*
 * Keeps small shared segments as plain files in the state "shm" directory, held open under a
 * shared flock and read and written with pread and pwrite through a private copy rather than
 * mapped. openSharedMemoryFile uses a nonblocking exclusive flock to learn whether this process is
 * a file's first holder and so may give it its length, while isStillMapped compares device, inode
 * and size to catch a file that another process removed, replaced or cut. CopiedSegment::lock
 * takes the cross-process mutex and calls load only at the outermost depth; commit writes the copy
 * back between two stillOurs checks, and the outermost unlock drops the copy. GrowableSharedMemory
 * adds a 4-byte size file naming the current contents file, and requireSize grows the segment by
 * writing a larger contents file before the size word names it. The file work is meant to run with
 * the segment's mutex held.
 */
#include "kzslid/shared/SharedMemory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "errors/ErrorDetails.h"
#include "errors/ScopedStatus.h"
#include "kzslid/shared/SharedStateErrors.h"
#include "kzslid/shared/SharedStatePaths.h"
#include "kzvold/StatusCodes.h"

namespace kzslid {
namespace {

// The cap is the largest value the 4-byte size word can hold, so every contents size stays
// nameable by it.
constexpr size_t kSmallestContents = 4096;
constexpr uint64_t kLargestContents = 0xFFFFFFFFu;

// 4096 x 2^k or the cap: the only sizes a growable segment ever has.
bool isContentsSize(uint64_t size) {
    // size & (size - 1) clears the lowest set bit and is zero only for a power of two: 8192 & 8191
    // is 0, while 12288 & 12287 is 8192. The cap is accepted on its own, because it is not a power
    // of two.
    return size == kLargestContents ||
           (size >= kSmallestContents && size < kLargestContents && (size & (size - 1)) == 0);
}

// Only interruption by a signal is retried; any other failure is returned with errno as flock left
// it.
int retryFlock(int fd, int operation) {
    int result = 0;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

// A status already in error is left as it is, and the result is 0.
size_t contentsSizeFor(uint64_t n, kzerr::Status& status) {
    if (status.isError()) {
        return 0;
    }
    if (n > kLargestContents) {
        static const kzerr::ErrorLocation location = {__FILE__, __LINE__, "kzswitchHX6",
                                                      "ERR_OUT_OF_MEMORY"};
        // Translator data is begun only when setError reports that it recorded this error.
        if (status.setError(kOutOfMemory, location)) {
            kzerr::beginTranslatorErrorData(kzerr::kSwitchTranslator, status);
        }
        return 0;
    }
    if (n <= kSmallestContents) {
        return kSmallestContents;
    }
    // Past 2^31 the next power of two would be 2^32, which the size word cannot hold, so the cap
    // is used instead: n = 2^31 + 1 gives 0xFFFFFFFF.
    if (n > (uint64_t{1} << 31)) {
        return static_cast<size_t>(kLargestContents);
    }
    // Doubles up from 4096 until n fits: 5000 gives 8192, and 8192 stays 8192 because the loop
    // stops on equality.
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
    // The existing kind never creates anything, and it turns a missing directory or file into a
    // corrupt table instead of an OS fault.
    const bool mayCreate = kind == SegmentFile::openOrCreate;
    StateDirectory directory;
    directory.open("shm", mayCreate, status);
    if (status.isError()) {
        return false;
    }
    // The directory can fail without setting status; its error() then holds the errno of the level
    // that was refused.
    if (directory.fd() < 0) {
        if (!mayCreate && directory.error() == ENOENT) {
            reportCorruptTable(status, __LINE__);
        } else {
            reportStateDirectoryFault(status, directory.path(), directory.error(), __LINE__);
        }
        return false;
    }
    // A link in place of the file would aim the writes and the chmod at its target.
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
    // The mode is forced after the open, so a file made here gets kSharedFileMode whatever the
    // umask held.
    if (mayCreate) {
        shareMode(fd, kSharedFileMode);
    }
    // Closes the descriptor, so an early failure leaves no flock or open file behind.
    auto fail = [&](int error, int line) {
        reportSegmentFault(status, error, line);
        ::close(fd);
        return false;
    };
    // Every user keeps a shared flock while it holds the file open: an exclusive one succeeds
    // only when no process has it. Only then may this caller give the file its length.
    bool created = false;
    // A holder of the file keeps a shared flock, so the exclusive lock fails while anyone holds
    // it. Success therefore means no holder is left, and this caller may give the file its length.
    if (mayCreate && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        created = true;
        // ftruncate gives exactly length bytes: a longer leftover file is cut, and a shorter one
        // is extended with zeros.
        if (::ftruncate(fd, static_cast<off_t>(length)) != 0) {
            return fail(errno, __LINE__);
        }
        // The exclusive lock is let go here; the shared lock taken below marks this holder from
        // now on, on both paths.
        retryFlock(fd, LOCK_UN);
    } else {
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            return fail(errno, __LINE__);
        }
        // A file that another process sized but that is now shorter than expected was cut, so it
        // is refused rather than read.
        if (static_cast<uint64_t>(info.st_size) < length) {
            ::close(fd);
            reportCorruptTable(status, __LINE__);
            return false;
        }
    }
    // Fails while another process briefly holds an exclusive flock, for instance during its own
    // creation check; that is reported, not waited on.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        return fail(errno, __LINE__);
    }
    mapping.fd = fd;
    mapping.length = length;
    // closeMapping compares this against the current pid, so a forked child never drops the
    // parent's lock.
    mapping.opener = ::getpid();
    return created;
}

bool isStillMapped(const StateDirectory& directory, const char* name,
                   const SegmentMapping& mapping) {
    // An empty record never counts as mapped.
    if (mapping.fd < 0) {
        return false;
    }
    // AT_SYMLINK_NOFOLLOW makes a link put in the file's place show its own inode, so it fails the
    // match.
    struct stat atPath {};
    struct stat held {};
    if (::fstatat(directory.fd(), name, &atPath, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstat(mapping.fd, &held) != 0) {
        return false;
    }
    // The size test catches a file that was truncated in place, where device and inode still
    // match.
    return atPath.st_dev == held.st_dev && atPath.st_ino == held.st_ino &&
           static_cast<uint64_t>(held.st_size) >= mapping.length;
}

void closeMapping(SegmentMapping& mapping) {
    if (mapping.fd < 0) {
        return;
    }
    // Closing the descriptor alone leaves the flock to the other holders of the description.
    if (mapping.opener == ::getpid()) {
        retryFlock(mapping.fd, LOCK_UN);
    }
    ::close(mapping.fd);
    // Resets fd to -1, so a second close of the same record does nothing.
    mapping = SegmentMapping{};
}

namespace {

// Runs pread or pwrite until length bytes moved; false on a short transfer, errno 0 when the
// file ended early.
template <typename Transfer, typename Byte>
bool transferAll(Transfer transfer, int fd, Byte* at, size_t length, size_t offset) {
    // For pread, a return of 0 means end of file: asking for 4096 bytes of a 100-byte file moves
    // 100 bytes, then gets 0 and returns false with errno 0.
    while (length > 0) {
        const ssize_t moved = transfer(fd, at, length, static_cast<off_t>(offset));
        if (moved < 0 && errno == EINTR) {
            continue;
        }
        if (moved <= 0) {
            if (moved == 0) {
                errno = 0;
            }
            return false;
        }
        at += moved;
        offset += static_cast<size_t>(moved);
        length -= static_cast<size_t>(moved);
    }
    return true;
}

}  // namespace

bool readSegment(const SegmentMapping& mapping, void* bytes, size_t length, size_t offset) {
    return transferAll(&::pread, mapping.fd, static_cast<uint8_t*>(bytes), length, offset);
}

bool writeSegment(const SegmentMapping& mapping, const void* bytes, size_t length,
                  size_t offset) {
    return transferAll(&::pwrite, mapping.fd, static_cast<const uint8_t*>(bytes), length, offset);
}

// lockable may refuse without an error, and the call then just returns with the mutex untaken.
void CopiedSegment::lock(kzerr::Status& status) {
    if (status.isError() || !lockable(status)) {
        return;
    }
    lock_->lock(status);
    // Only the outermost lock of a thread (depth 1) reads the file; nested locks keep using the
    // copy already loaded.
    if (status.isError() || lock_->depth() != 1) {
        return;
    }
    try {
        // load resizes copy_, which can throw; that becomes memoryFull instead of escaping.
        load(status);
    } catch (const std::bad_alloc&) {
        status.setCode(static_cast<int32_t>(nKZVOLDS100::kzvolderr_memoryFull));
    }
    // A failed load releases the lock it just took, so the caller is not left holding a lock over
    // no copy.
    if (status.isError()) {
        lock_->unlock();
    }
}

void CopiedSegment::unlock() {
    if (!lock_) {
        return;
    }
    // Only the outermost unlock by the holder marks the copy stale, so the next outermost lock
    // reads the file again. Changes that were never committed are dropped here.
    if (lock_->heldByCaller() && lock_->depth() == 1) {
        loaded_ = false;
    }
    lock_->unlock();
}

bool CopiedSegment::isLocked() { return lock_ && lock_->isLocked(); }

void* CopiedSegment::data() {
    // Null until a load has succeeded, and for any thread that does not hold the lock.
    return loaded_ && lock_->heldByCaller() ? copy_.data() : nullptr;
}

void CopiedSegment::commit(size_t bytes, kzerr::Status& status) {
    if (status.isError()) {
        return;
    }
    // ENOLCK: committing needs the lock held and a loaded copy.
    if (data() == nullptr) {
        reportSegmentFault(status, ENOLCK, __LINE__);
        return;
    }
    if (!stillOurs(status)) {
        return;
    }
    // Writes from offset 0, capped at the copy's size, so a bytes larger than the segment cannot
    // read past the copy.
    if (!writeSegment(contents(), copy_.data(), std::min(bytes, copy_.size()), 0)) {
        reportSegmentFault(status, errno, __LINE__);
        return;
    }
    // Checked again after the write: a file replaced during it would have taken the bytes with the
    // old file, and the status then says so.
    stillOurs(status);
}

FixedSizeSharedMemory::FixedSizeSharedMemory(const char* name, size_t size,
                                             kzerr::Status& status) {
    if (status.isError()) {
        return;
    }
    try {
        const std::string base = name;
        // The mutex is named <name>Mutex and the file <name>SharedMemory, so every process using
        // the same name meets the same pair.
        lock_ = std::make_unique<MutexCrossProcess>((base + "Mutex").c_str(), status);
        if (status.isError()) {
            return;
        }
        file_ = base + "SharedMemory";
        const ScopedLock locked(*lock_, status);
        // Only the creator zero-fills; later openers keep whatever the file holds.
        if (locked.locked() && openSharedMemoryFile(size, file_.c_str(), mapping_, status)) {
            const std::vector<uint8_t> zeros(size, 0);
            if (!writeSegment(mapping_, zeros.data(), size, 0)) {
                reportSegmentFault(status, errno, __LINE__);
            }
        }
        // A refused opener closes its file, which also releases its shared flock.
        if (status.isError()) {
            closeMapping(mapping_);
        }
    } catch (const std::bad_alloc&) {
        status.setCode(static_cast<int32_t>(nKZVOLDS100::kzvolderr_memoryFull));
    }
}

FixedSizeSharedMemory::~FixedSizeSharedMemory() {
    if (!lock_) {
        return;
    }
    // A status of its own, so the destructor closes the mapping even when the lock cannot be
    // taken.
    kzerr::ScopedStatus own;
    const ScopedLock locked(*lock_, own);
    closeMapping(mapping_);
}

bool FixedSizeSharedMemory::stillOurs(kzerr::Status& status) {
    StateDirectory directory;
    // The directory can fail without setting status; a fault is reported only then, so an error
    // already set is not covered over.
    if (!directory.open("shm", false, status)) {
        if (!status.isError()) {
            reportStateDirectoryFault(status, directory.path(), directory.error(), __LINE__);
        }
        return false;
    }
    if (!isStillMapped(directory, file_.c_str(), mapping_)) {
        reportSegmentFault(status, 0, __LINE__);
        return false;
    }
    return true;
}

void FixedSizeSharedMemory::load(kzerr::Status& status) {
    if (mapping_.fd < 0) {
        // The lock still works in that case; data() stays null because loaded_ is never set.
        return;  // never opened: locks, and holds nothing to read
    }
    // A file removed, replaced or cut short by another process: what it holds is nobody's.
    if (!stillOurs(status)) {
        return;
    }
    copy_.resize(mapping_.length);
    if (!readSegment(mapping_, copy_.data(), copy_.size(), 0)) {
        reportSegmentFault(status, errno, __LINE__);
        return;
    }
    loaded_ = true;
}

// Only a missing mutex refuses the lock, and it does so without an error; an unopened file is
// handled in load.
bool FixedSizeSharedMemory::lockable(kzerr::Status&) { return lock_ != nullptr; }

void FixedSizeSharedMemory::requireSize(size_t bytes, kzerr::Status& status) {
    // A fixed segment never grows, so any size above its length is refused.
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
        // The size file is 4 bytes long, the width of the size word.
        const bool created = openSharedMemoryFile(4, sizeFile().c_str(), size_, status);
        if (status.isError()) {
            return;
        }
        if (created) {
            // Nobody holds the size file. The table starts afresh, whatever an earlier
            // generation of users left, unless another process still holds a contents file of
            // it: then the size file was removed under that process, and its records are not
            // ours to drop.
            if (contentsInUse(status)) {
                reportCorruptTable(status, __LINE__);
            } else {
                // Zero bytes requested gives the smallest size, 4096.
                const size_t n = contentsSizeFor(0, status);
                // The size word is written only after the contents file exists, zero-filled, so it
                // never names a missing file.
                if (createContents(n, {}, contents_, status)) {
                    writeSizeWord(static_cast<uint32_t>(n), status);
                }
            }
        } else {
            uint32_t current = 0;
            if (!readSizeWord(current, status)) {
                return;
            }
            // A word that is neither 4096 times a power of two nor the cap can name no contents
            // file.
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
    // Both files are closed, releasing their shared flocks, so another process's contentsInUse
    // stops counting this one.
    closeMapping(size_);
    closeMapping(contents_);
}

std::string GrowableSharedMemory::sizeFile() const { return name_ + "GrowableSharedMemorySize"; }

std::string GrowableSharedMemory::contentsFile(size_t length) const {
    // contentsFile(8192) is the name followed by GrowableSharedMemoryContents8192, so each size
    // has its own file.
    return contentsPrefix() + std::to_string(length);
}

std::string GrowableSharedMemory::contentsPrefix() const {
    return name_ + "GrowableSharedMemoryContents";
}

bool GrowableSharedMemory::readSizeWord(uint32_t& value, kzerr::Status& status) const {
    // The size word is read and written in host byte order.
    if (!readSegment(size_, &value, sizeof value, 0)) {
        // errno 0: the file was cut short under the lock.
        if (errno == 0) {
            reportCorruptTable(status, __LINE__);
        } else {
            reportSegmentFault(status, errno, __LINE__);
        }
        return false;
    }
    return true;
}

void GrowableSharedMemory::writeSizeWord(uint32_t value, kzerr::Status& status) {
    // Skipped when status already holds an error, so a failure before it is not overwritten.
    if (!status.isError() && !writeSegment(size_, &value, sizeof value, 0)) {
        reportSegmentFault(status, errno, __LINE__);
    }
}

bool GrowableSharedMemory::openContents(size_t length, SegmentMapping& mapping,
                                        kzerr::Status& status) {
    try {
        // The existing kind means a missing contents file is a corrupt table; the result comes
        // from the status.
        openSharedMemoryFile(length, contentsFile(length).c_str(), mapping, status,
                             SegmentFile::existing);
    } catch (const std::bad_alloc&) {
        status.setCode(static_cast<int32_t>(nKZVOLDS100::kzvolderr_memoryFull));
    }
    return !status.isError();
}

bool GrowableSharedMemory::createContents(size_t length, const std::vector<uint8_t>& bytes,
                                          SegmentMapping& mapping, kzerr::Status& status) {
    bool created = false;
    try {
        created = openSharedMemoryFile(length, contentsFile(length).c_str(), mapping, status);
        if (status.isError()) {
            return false;
        }
        if (!created) {
            // Another process holds a file of that size already, though the size word never
            // named it to this one: the table is not what this process believes.
            closeMapping(mapping);
            reportCorruptTable(status, __LINE__);
            return false;
        }
        // Contents an earlier generation left are discarded.
        std::vector<uint8_t> whole(length, 0);
        // Copies at most length bytes: a 4096-byte copy written to an 8192-byte file fills the
        // first 4096, and the rest stays zero.
        std::copy(bytes.begin(), bytes.begin() + std::min(bytes.size(), length), whole.begin());
        if (!writeSegment(mapping, whole.data(), whole.size(), 0)) {
            reportSegmentFault(status, errno, __LINE__);
            closeMapping(mapping);
            return false;
        }
    } catch (const std::bad_alloc&) {
        closeMapping(mapping);
        status.setCode(static_cast<int32_t>(nKZVOLDS100::kzvolderr_memoryFull));
        return false;
    }
    return true;
}

bool GrowableSharedMemory::contentsInUse(kzerr::Status& status) const {
    StateDirectory directory;
    if (!directory.open("shm", false, status) || status.isError()) {
        return false;
    }
    // fdopendir owns the descriptor it is given and closedir closes it, so a duplicate is listed
    // and the directory's own fd stays for openat and its destructor.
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
        // Matches every contents file of this segment, whatever its size.
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) {
            continue;
        }
        const int fd = ::openat(directory.fd(), entry->d_name,
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            // A file that vanished or cannot be opened is skipped.
            continue;
        }
        // flock conflicts between separate open file descriptions, so any holder's shared flock
        // makes this fail, including another opening in this same process. A lock that does
        // succeed is released by the close below.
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

bool GrowableSharedMemory::lockable(kzerr::Status& status) {
    // An unopened size file means the constructor failed, so locking is refused with a fault
    // instead of reading nothing.
    if (!lock_ || size_.fd < 0) {
        reportSegmentFault(status, 0, __LINE__);
        return false;
    }
    return true;
}

bool GrowableSharedMemory::stillOurs(kzerr::Status& status) {
    // Another process may have removed, replaced or cut the files since this one last looked.
    StateDirectory directory;
    directory.open("shm", false, status);
    if (status.isError()) {
        return false;
    }
    if (directory.fd() < 0) {
        if (directory.error() == ENOENT) {
            reportCorruptTable(status, __LINE__);
        } else {
            reportStateDirectoryFault(status, directory.path(), directory.error(), __LINE__);
        }
        return false;
    }
    if (!isStillMapped(directory, sizeFile().c_str(), size_) ||
        !isStillMapped(directory, contentsFile(contents_.length).c_str(), contents_)) {
        reportCorruptTable(status, __LINE__);
        return false;
    }
    return true;
}

void GrowableSharedMemory::load(kzerr::Status& status) {
    uint32_t current = 0;
    if (!readSizeWord(current, status)) {
        return;
    }
    // The size word may name a bigger file than the one held: holding 4096 while the word says
    // 8192 closes the old file and opens the 8192-byte one.
    if (current != contents_.length) {
        if (!isContentsSize(current)) {
            reportCorruptTable(status, __LINE__);
            return;
        }
        // Another process grew the segment since this one last looked.
        closeMapping(contents_);
        if (!openContents(current, contents_, status)) {
            return;
        }
    }
    // Checked after any reopen, so both files are compared as they are now.
    if (!stillOurs(status)) {
        return;
    }
    copy_.resize(contents_.length);
    if (!readSegment(contents_, copy_.data(), copy_.size(), 0)) {
        // errno 0 means the file ended early, so it was cut short: a corrupt table, not an OS
        // fault.
        if (errno == 0) {
            reportCorruptTable(status, __LINE__);
        } else {
            reportSegmentFault(status, errno, __LINE__);
        }
        return;
    }
    loaded_ = true;
}

void GrowableSharedMemory::requireSize(size_t bytes, kzerr::Status& status) {
    if (status.isError() || bytes <= contents_.length) {
        return;
    }
    // Growing copies the current contents, so the lock must be held with a loaded copy (ENOLCK
    // otherwise).
    if (data() == nullptr) {
        reportSegmentFault(status, ENOLCK, __LINE__);
        return;
    }
    // For example, 5000 bytes needed while 4096 are held gives 8192.
    const size_t grown = contentsSizeFor(bytes, status);
    if (status.isError() || !stillOurs(status)) {
        return;
    }
    SegmentMapping next;
    // The new file is whole before the size word names it.
    if (!createContents(grown, copy_, next, status)) {
        return;
    }
    // On failure the old word still names the old file, which stays in use.
    writeSizeWord(static_cast<uint32_t>(grown), status);
    if (status.isError()) {
        closeMapping(next);
        return;
    }
    // Closing the old file releases its flock; from here the copy is padded with zeros to match
    // the new file's length.
    closeMapping(contents_);
    contents_ = next;
    copy_.resize(grown, 0);
}

}  // namespace kzslid
