#pragma once

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>

#include "atut/RecursiveMutex.h"
#include "kzafa/FileLockImpl.h"
#include "kzjsonconfig/UniqueDescriptor.h"

namespace kzjsonconfig {

// The one open handle of a configuration file shared by threads and processes. The file is
// created 0660 with its directory's group, is only ever read through this handle and is
// replaced whole by a rename, so a reader never sees half a write. Processes exclude each other
// with an advisory lock on the file's folder, which no removal or replacement of a file can take
// from its holder, and then, for software that locks only that, on the neighbouring
// "<file>.lock", which this software never renames or removes; a lock file that someone else
// removed or replaced is made and locked again.
// The descriptors belong to the process that opened them: a forked child never unlocks or uses
// them (locks on them are its parent's) and opens descriptors of its own when it locks.
// Every failure is kzerr::Exception with component "kzswitch_sae".
class LockableFile {
public:
    // Opens the file, creating it empty when it is missing and creation is allowed; -52006 when
    // it cannot be opened or is not a regular file (a symbolic link is not followed).
    LockableFile(const char* path, bool createIfMissing);
    LockableFile(const LockableFile&) = delete;
    LockableFile& operator=(const LockableFile&) = delete;
    ~LockableFile();

    // The thread's mutex, then the lock between processes (-52008 when that fails, with the
    // mutex released again): the folder's, then that of the lock file at its path. Under the
    // lock, a file replaced since it was opened is reopened.
    // Not nested: the first unlock ends the lock between processes.
    void lock();
    void unlock();

    const std::string& path() const { return path_; }

    // Between lock and unlock. The whole contents; -52012 when reading fails.
    void readAll(std::string& out);
    // Replaces the contents by [begin, end) through a synced temporary file renamed over the
    // file. A failure is -52012 with the failing step and leaves the file as it was. Temporary
    // files that killed writers left behind are removed first.
    void writeAll(const char* begin, const char* end);

private:
    void openOwnDescriptors();
    void takeOverInForkedChild();
    void lockFolder();
    void lockBetweenProcesses();
    void reopenWhenReplaced();

    std::string path_;
    std::string directory_;
    std::string lockPath_;
    bool createIfMissing_;
    pid_t owner_ = 0;
    UniqueDescriptor folder_;
    UniqueDescriptor file_;
    UniqueDescriptor lockFile_;
    std::unique_ptr<atut::RecursiveMutex> mutex_;
    std::mutex takeOver_;  // one thread of a forked child makes the child's own state
    kzafa::FileLockImpl folderLock_{-1};
    kzafa::FileLockImpl fileLock_{-1};
};

}  // namespace kzjsonconfig
