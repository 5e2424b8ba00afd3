#pragma once

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace kztest {

// Makes the directory with exactly these permissions (the umask does not apply) and returns its
// path.
inline std::string makeDirectory(const std::string& path, std::filesystem::perms mode) {
    std::filesystem::create_directory(path);
    std::filesystem::permissions(path, mode);
    return path;
}

// Hands the directory to the user "nobody". Only root can: false otherwise.
inline bool giveToNobody(const std::string& path) {
    const passwd* nobody = ::getpwnam("nobody");
    return ::geteuid() == 0 && nobody != nullptr && ::chown(path.c_str(), nobody->pw_uid, -1) == 0;
}

}  // namespace kztest
