#pragma once

#include <string>

#include "errors/Status.h"

// Where the cross-process state lives: <sharedstatedir>/kz-switch/<leaf>.
namespace kzslid {

// Directories below the shared state directory are shared by the users of one group.
inline constexpr unsigned kSharedDirectoryMode = 02770;
inline constexpr unsigned kSharedFileMode = 0660;

using DirectoryCreator = void (*)(const char* path, kzerr::Status& status, bool* existed);

// Creates path level by level with the one-level creator; *allExisted (when given) tells
// whether every level was there already.
void makeDirectories(const char* path, DirectoryCreator creator, kzerr::Status& status,
                     bool* allExisted);

// A directory of the shared state, D/kz-switch or D/kz-switch/<leaf>, held open. Each level
// below the state root D is opened relative to the one above it and never through a symbolic
// link, so that the state files, opened relative to it, are made nowhere else.
class StateDirectory {
public:
    StateDirectory() = default;
    ~StateDirectory();
    StateDirectory(const StateDirectory&) = delete;
    StateDirectory& operator=(const StateDirectory&) = delete;

    // Opens the directory; with create, missing levels are made and given the shared mode, and
    // levels that exist keep the mode that their owner gave them, less write access for others.
    // The status takes only a failure to find D or to allocate. False otherwise when a level cannot
    // be had: error() is its errno (ELOOP or ENOTDIR for a link or a file in its place) and
    // path() names that level.
    bool open(const char* leaf, bool create, kzerr::Status& status);

    int fd() const { return fd_; }
    // The directory, D/kz-switch[/leaf], also when it could not be had.
    const std::string& intended() const { return intended_; }
    // The directory, or the level that was refused.
    const std::string& path() const { return path_; }
    int error() const { return error_; }
    // Whether the refused level is a symbolic link or something else than a directory.
    bool refusedAsNoDirectory() const;

private:
    int fd_ = -1;
    int error_ = 0;
    std::string intended_;
    std::string path_;
};

// out = D/kz-switch[/leaf], its missing levels made as StateDirectory::open makes them. Creation
// errors are dropped: opening a file inside reports the real failure.
void buildKzslidPath(const char* leaf, std::string& out, kzerr::Status& status);

// Gives a file or directory the shared mode; another user's one keeps its mode (no error).
void shareMode(int fd, unsigned mode);

}  // namespace kzslid
