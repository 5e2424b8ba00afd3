#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kzslid/shared/Lockable.h"
#include "kzslid/shared/MutexCrossProcess.h"

namespace kzslid {

// A segment file held open. Empty when fd is -1. The file is read and written with pread and
// pwrite, never mapped: another process may cut or replace it at any moment, and a read past
// the end of a mapping would end this one with SIGBUS.
struct SegmentMapping {
    int fd = -1;
    size_t length = 0;
    // The process that opened fd. A forked child shares the open file description, and with it
    // the shared flock: it must never release that.
    pid_t opener = 0;
};

class StateDirectory;

enum class SegmentFile {
    openOrCreate,
    existing,  // a missing file (or shm directory) is a corrupt table (0xBFFA0013)
};

// Opens (or creates, when the kind allows) D/kz-switch/shm/<name> relative to the shm directory
// and keeps a shared flock on it while open. True when the file may be created and no other
// process had it open (this caller is its creator, and the file gets the length; its bytes are
// the caller's to clear); otherwise a file shorter than length is refused as a corrupt table.
// The caller holds the segment's lock.
bool openSharedMemoryFile(size_t length, const char* name, SegmentMapping& mapping,
                          kzerr::Status& status, SegmentFile kind = SegmentFile::openOrCreate);
// Whether the file <name> of the directory is still the one held open (same device and inode)
// and at least as long as the record says.
bool isStillMapped(const StateDirectory& directory, const char* name,
                   const SegmentMapping& mapping);
// Releases the flock (only in the process that took it) and closes; nothing for an empty record.
void closeMapping(SegmentMapping& mapping);
// Reads or writes length bytes at offset; false on a short transfer (errno 0 when the file
// ended early, as a cut file does).
bool readSegment(const SegmentMapping& mapping, void* bytes, size_t length, size_t offset);
bool writeSegment(const SegmentMapping& mapping, const void* bytes, size_t length, size_t offset);

// The contents size for n bytes: 4096, or the next power of two, capped at 0xFFFFFFFF; n above
// 0xFFFFFFFF sets 0xBFFA0056 and gives 0.
size_t contentsSizeFor(uint64_t n, kzerr::Status& status);

// A segment is read into this process's memory by the outermost lock; data() is that copy,
// valid only to the thread that holds the lock, and null otherwise. Changes reach the file
// only through commit.
class SharedMemoryInterface : public LockableInterface {
public:
    virtual void* data() = 0;
    virtual size_t size() = 0;
    virtual void requireSize(size_t bytes, kzerr::Status& status) = 0;
    // Writes the first bytes of the copy to the file, which must still be the one read.
    virtual void commit(size_t bytes, kzerr::Status& status) = 0;
};

// What both kinds of segment share: the cross-process lock, and the copy of the contents file
// that the outermost lock reads and commit writes back, with the files checked before and after
// the write (a replacement while it ran would have taken the bytes with the old file).
class CopiedSegment : public SharedMemoryInterface {
public:
    void lock(kzerr::Status& status) override;
    void unlock() override;
    bool isLocked() override;
    void* data() override;
    void commit(size_t bytes, kzerr::Status& status) override;

protected:
    // Whether the lock may be taken; false leaves the call, with or without an error.
    virtual bool lockable(kzerr::Status& status) = 0;
    // The checks and the read of every outermost lock: fills copy_ and sets loaded_.
    virtual void load(kzerr::Status& status) = 0;
    // Whether the files are still the ones held open; else the status says why.
    virtual bool stillOurs(kzerr::Status& status) = 0;
    virtual const SegmentMapping& contents() const = 0;

    std::unique_ptr<MutexCrossProcess> lock_;
    std::vector<uint8_t> copy_;
    bool loaded_ = false;
};

// A segment of one size, zero-filled by its creator. Each outermost lock checks that its file is
// still the one opened, at full length, and reads it (else -52008).
class FixedSizeSharedMemory : public CopiedSegment {
public:
    FixedSizeSharedMemory(const char* name, size_t size, kzerr::Status& status);
    ~FixedSizeSharedMemory() override;

    size_t size() override { return mapping_.length; }
    // -52002 when bytes is above the segment's size.
    void requireSize(size_t bytes, kzerr::Status& status) override;

private:
    bool lockable(kzerr::Status& status) override;
    void load(kzerr::Status& status) override;
    bool stillOurs(kzerr::Status& status) override;
    const SegmentMapping& contents() const override { return mapping_; }

    std::string file_;
    SegmentMapping mapping_;
};

// A segment that grows: a 4-byte size segment <name>GrowableSharedMemorySize holds the current
// contents size, the contents live in <name>GrowableSharedMemoryContents<size>. Each outermost
// lock checks that both files are still the ones opened, at full length, follows the size that
// another process may have grown it to and reads the contents; each commit checks the files
// again. A file removed, replaced or cut short, or a size word that names no contents file,
// makes it a corrupt table (0xBFFA0013). Files are made and zero-filled only by the process
// that found them unused, under the lock.
class GrowableSharedMemory : public CopiedSegment {
public:
    GrowableSharedMemory(const char* name, kzerr::Status& status);
    ~GrowableSharedMemory() override;

    size_t size() override { return contents_.length; }
    void requireSize(size_t bytes, kzerr::Status& status) override;

private:
    bool lockable(kzerr::Status& status) override;
    void load(kzerr::Status& status) override;
    // Whether both files are still the ones opened, at full length; else a corrupt table.
    bool stillOurs(kzerr::Status& status) override;
    const SegmentMapping& contents() const override { return contents_; }
    std::string sizeFile() const;
    std::string contentsPrefix() const;
    std::string contentsFile(size_t length) const;
    bool readSizeWord(uint32_t& value, kzerr::Status& status) const;
    void writeSizeWord(uint32_t value, kzerr::Status& status);
    // Opens the existing contents file of that size.
    bool openContents(size_t length, SegmentMapping& mapping, kzerr::Status& status);
    // Makes the contents file of that size and writes bytes into it, zero-filled beyond them;
    // one that another process holds is refused.
    bool createContents(size_t length, const std::vector<uint8_t>& bytes, SegmentMapping& mapping,
                        kzerr::Status& status);
    // Whether another process holds any contents file of this segment.
    bool contentsInUse(kzerr::Status& status) const;

    std::string name_;
    SegmentMapping size_;
    SegmentMapping contents_;
};

}  // namespace kzslid
