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

// out = D/kz-switch[/leaf], made with any missing parents and given the shared mode. Creation
// errors are dropped: opening a file inside reports the real failure.
void buildKzslidPath(const char* leaf, std::string& out, kzerr::Status& status);

// Gives a file or directory the shared mode; another user's one keeps its mode (no error).
void shareMode(int fd, unsigned mode);

}  // namespace kzslid
