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

// Opens or creates D/kz-switch/shm/<name>, maps length bytes of it and keeps a shared flock
// while mapped. True when no other process had it mapped (this caller is its creator); a file
// shorter than length then gets that length, otherwise it is refused. The caller holds the
// segment's lock.
bool openSharedMemoryFile(size_t length, const char* name, SegmentMapping& mapping,
                          kzerr::Status& status);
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

// A segment of one size, zero-filled by its creator.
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
    SegmentMapping mapping_;
};

// A segment that grows: a 4-byte size segment <name>GrowableSharedMemorySize holds the current
// contents size, the contents live in <name>GrowableSharedMemoryContents<size>. Each lock
// remaps to the size that another process may have grown it to.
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
    uint32_t sizeWord() const;
    void setSizeWord(uint32_t value);
    // Maps the contents file of that size, zero-filled when asked.
    bool openContents(size_t length, bool zeroFill, SegmentMapping& mapping,
                      kzerr::Status& status);

    std::string name_;
    std::unique_ptr<MutexCrossProcess> lock_;
    SegmentMapping size_;
    SegmentMapping contents_;
};

}  // namespace kzslid
