#pragma once

#include <string>

namespace kzxlatorlua {

// True when no user but root and this process's effective user can change what the directory
// holds: path is absolute and names a directory; the directory and every directory above it
// (symbolic links resolved first) belong to root or the effective user; the directory is not
// writable by its group or others; a directory above it is so only with the sticky bit, which
// keeps others from replacing what they do not own (as in /tmp). Anything that cannot be
// checked counts as not private. resolved is the path without links, the one to use from then
// on: a link on the way could be changed after the check.
bool isPrivateDirectory(const char* path, std::string& resolved) noexcept;

}  // namespace kzxlatorlua
