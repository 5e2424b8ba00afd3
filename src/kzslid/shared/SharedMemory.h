#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "kzslid/shared/Lockable.h"
#include "kzslid/shared/MutexCrossProcess.h"

namespace kzslid {

// A mapped segment file. Empty when address is null.
struct SegmentMapping {
    int fd = -1;
    void* address = nullptr;
    size_t length = 0;
};

class StateDirectory;

enum class SegmentFile {
    openOrCreate,
    existing,  // a missing file (or shm directory) is a corrupt table (0xBFFA0013)
};

// Opens (or creates, when the kind allows) D/kz-switch/shm/<name> relative to the shm directory,
// maps length bytes of it and keeps a shared flock while mapped. True when the file may be
// created and no other process had it mapped (this caller is its creator, and the file gets the
// length); otherwise a file shorter than length is refused as a corrupt table. The caller holds
// the segment's lock.
bool openSharedMemoryFile(size_t length, const char* name, SegmentMapping& mapping,
                          kzerr::Status& status, SegmentFile kind = SegmentFile::openOrCreate);
// Whether the file <name> of the directory is still the one mapped (same device and inode) and
// at least as long as the mapping.
bool isStillMapped(const StateDirectory& directory, const char* name,
                   const SegmentMapping& mapping);
// Unmaps, releases the flock and closes; nothing for an empty record.
void closeMapping(SegmentMapping& mapping);

// The contents size for n bytes: 4096, or the next power of two, capped at 0xFFFFFFFF; n above
// 0xFFFFFFFF sets 0xBFFA0056 and gives 0.
size_t contentsSizeFor(uint64_t n, kzerr::Status& status);

class SharedMemoryInterface : public LockableInterface {
public:
    virtual void* data() = 0;
    virtual size_t size() = 0;
    virtual void requireSize(size_t bytes, kzerr::Status& status) = 0;
};

// A segment of one size, zero-filled by its creator. Each lock checks that its file is still the
// mapped one, at full length (else -52008).
class FixedSizeSharedMemory : public SharedMemoryInterface {
public:
    FixedSizeSharedMemory(const char* name, size_t size, kzerr::Status& status);
    ~FixedSizeSharedMemory() override;

    void lock(kzerr::Status& status) override;
    void unlock() override;
    bool isLocked() override;
    void* data() override { return mapping_.address; }
    size_t size() override { return mapping_.length; }
    // -52002 when bytes is above the mapped size.
    void requireSize(size_t bytes, kzerr::Status& status) override;

private:
    std::unique_ptr<MutexCrossProcess> lock_;
    std::string file_;
    SegmentMapping mapping_;
};

// A segment that grows: a 4-byte size segment <name>GrowableSharedMemorySize holds the current
// contents size, the contents live in <name>GrowableSharedMemoryContents<size>. Each lock
// checks that both files are still the mapped ones, at full length, and remaps to the size that
// another process may have grown it to; a file removed, replaced or cut short, or a size word
// that names no contents file, makes it a corrupt table (0xBFFA0013). Files are made and
// zero-filled only by the process that found them unmapped, under the lock.
class GrowableSharedMemory : public SharedMemoryInterface {
public:
    GrowableSharedMemory(const char* name, kzerr::Status& status);
    ~GrowableSharedMemory() override;

    void lock(kzerr::Status& status) override;
    void unlock() override;
    bool isLocked() override;
    void* data() override { return contents_.address; }
    size_t size() override { return contents_.length; }
    void requireSize(size_t bytes, kzerr::Status& status) override;

private:
    std::string sizeFile() const;
    std::string contentsPrefix() const;
    std::string contentsFile(size_t length) const;
    uint32_t sizeWord() const;
    void setSizeWord(uint32_t value);
    // Maps the existing contents file of that size.
    bool openContents(size_t length, SegmentMapping& mapping, kzerr::Status& status);
    // Makes the contents file of that size, zero-filled; one that another process maps is
    // refused.
    bool createContents(size_t length, SegmentMapping& mapping, kzerr::Status& status);
    // Whether another process maps any contents file of this segment.
    bool contentsInUse(kzerr::Status& status) const;
    // The checks of every lock, with the lock held.
    void checkFiles(kzerr::Status& status);

    std::string name_;
    std::unique_ptr<MutexCrossProcess> lock_;
    SegmentMapping size_;
    SegmentMapping contents_;
};

}  // namespace kzslid
