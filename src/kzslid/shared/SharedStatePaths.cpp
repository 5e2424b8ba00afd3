#include "kzslid/shared/SharedStatePaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <vector>

#include "errors/ScopedStatus.h"
#include "kzslid/DriverDirectories.h"
#include "kzslid/DriverFiles.h"
#include "kzvold/StatusCodes.h"

namespace kzslid {

void makeDirectories(const char* path, DirectoryCreator creator, kzerr::Status& status,
                     bool* allExisted) {
    if (status.isError()) {
        return;
    }
    try {
        const std::string full = path;
        // Lengths of the prefixes still to make, the longest first.
        std::vector<size_t> cuts;
        size_t length = full.size();
        if (allExisted != nullptr) {
            *allExisted = true;
        }
        for (;;) {
            kzerr::ScopedStatus local;
            bool existed = false;
            creator(full.substr(0, length).c_str(), local, &existed);
            if (!local.isError()) {
                if (allExisted != nullptr) {
                    *allExisted = *allExisted && existed;
                }
                for (auto cut = cuts.rbegin(); cut != cuts.rend() && !status.isError(); ++cut) {
                    creator(full.substr(0, *cut).c_str(), status, &existed);
                    if (allExisted != nullptr) {
                        *allExisted = *allExisted && existed;
                    }
                }
                return;
            }
            const size_t slash = length == 0 ? std::string::npos : full.rfind('/', length - 1);
            if (local.code != static_cast<int32_t>(nKZVOLDS100::kzvolderr_resourceNotFound) ||
                slash == std::string::npos || slash == 0) {
                status.mergeFrom(std::move(local));
                return;
            }
            cuts.push_back(length);
            length = slash;
        }
    } catch (const std::bad_alloc&) {
        status.setCode(static_cast<int32_t>(nKZVOLDS100::kzvolderr_memoryFull));
    }
}

void shareMode(int fd, unsigned mode) {
    // EPERM on another user's file: its owner chose the mode.
    (void)::fchmod(fd, mode);
}

namespace {

constexpr char kStateFolder[] = "kz-switch";

// Takes write access for others away from a directory that an administrator made; the rest of
// its mode is theirs. Nothing is changed, and no chmod is tried, when others cannot write.
void withdrawWriteForOthers(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || (info.st_mode & S_IWOTH) == 0) {
        return;
    }
    // EPERM when another user owns it: the directory is used as it is, and its owner's next
    // run takes the access away.
    (void)::fchmod(fd, info.st_mode & 07777 & ~static_cast<mode_t>(S_IWOTH));
}

// The next level below parent, made first when asked; -1 with errno set when it cannot be had.
int openLevel(int parent, const char* level, bool create) {
    bool made = false;
    if (create) {
        made = ::mkdirat(parent, level, 0700) == 0;
        if (!made && errno != EEXIST) {
            return -1;
        }
    }
    const int fd = ::openat(parent, level, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && made) {
        // The mode is set here, not through the umask, which other threads share.
        shareMode(fd, kSharedDirectoryMode);
    } else if (fd >= 0 && create) {
        withdrawWriteForOthers(fd);
    }
    return fd;
}

}  // namespace

StateDirectory::~StateDirectory() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool StateDirectory::refusedAsNoDirectory() const {
    return fd_ < 0 && (error_ == ELOOP || error_ == ENOTDIR);
}

bool StateDirectory::open(const char* leaf, bool create, kzerr::Status& status) {
    if (status.isError()) {
        return false;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    error_ = 0;
    kzhtl::err::String root;
    kzsysq::sharedstatedir(root, status);
    if (status.isError()) {
        return false;
    }
    try {
        intended_ = std::string(root.c_str()) + "/" + kStateFolder;
        if (leaf != nullptr && *leaf != '\0') {
            intended_ += "/";
            intended_ += leaf;
        }
        path_ = root.c_str();
        // The state root itself is the system's to choose, links included.
        int parent = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (parent < 0 && errno == ENOENT && create) {
            kzerr::ScopedStatus creating;
            makeDirectories(path_.c_str(), &kzsysq::makeDirectory, creating, nullptr);
            parent = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
        if (parent < 0) {
            error_ = errno;
            return false;
        }
        const char* levels[] = {kStateFolder, leaf};
        for (const char* level : levels) {
            if (level == nullptr || *level == '\0') {
                continue;
            }
            path_ += "/";
            path_ += level;
            const int fd = openLevel(parent, level, create);
            error_ = fd < 0 ? errno : 0;
            ::close(parent);
            if (fd < 0) {
                return false;
            }
            parent = fd;
        }
        fd_ = parent;
        return true;
    } catch (const std::bad_alloc&) {
        status.setCode(static_cast<int32_t>(nKZVOLDS100::kzvolderr_memoryFull));
        return false;
    }
}

void buildKzslidPath(const char* leaf, std::string& out, kzerr::Status& status) {
    if (status.isError()) {
        return;
    }
    StateDirectory directory;
    directory.open(leaf, true, status);
    if (status.isError()) {
        return;
    }
    try {
        // The path also when a level was refused: opening a file inside reports the failure.
        out = directory.intended();
    } catch (const std::bad_alloc&) {
        status.setCode(static_cast<int32_t>(nKZVOLDS100::kzvolderr_memoryFull));
    }
}

}  // namespace kzslid
