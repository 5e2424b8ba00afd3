/*
 * Resolves the path with realpath, then lstat-checks that directory and each directory above it,
 * cutting one component off the string per step. isPrivateDirectory wraps check so that a thrown
 * exception also counts as not private.
 */
#include "kzxlatorlua/PrivateDirectory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace kzxlatorlua {
namespace {

struct FreeText {
    void operator()(char* text) const { std::free(text); }
};

bool ownedByRootOrSelf(const struct stat& info) {
    return info.st_uid == 0 || info.st_uid == ::geteuid();
}

bool writableByOthers(const struct stat& info) {
    return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

bool check(const char* path, std::string& resolvedPath) {
    if (path[0] != '/') {
        return false;
    }
    const std::unique_ptr<char, FreeText> resolved(::realpath(path, nullptr));
    if (!resolved) {
        return false;
    }
    resolvedPath = resolved.get();
    std::string current = resolvedPath;
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        !ownedByRootOrSelf(info) || writableByOthers(info)) {
        return false;
    }
    while (current != "/") {
        const size_t slash = current.rfind('/');
        // Keeps the root. "/usr" has its last slash at 0 and becomes "/", which ends the loop,
        // while "/usr/lib" becomes "/usr".
        current.erase(slash == 0 ? 1 : slash);
        if (::lstat(current.c_str(), &info) != 0 || !ownedByRootOrSelf(info) ||
            (writableByOthers(info) && (info.st_mode & S_ISVTX) == 0)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool isPrivateDirectory(const char* path, std::string& resolved) noexcept {
    try {
        std::string checked;
        if (!check(path, checked)) {
            return false;
        }
        // The caller's string is written only after every check passes, so a refused path leaves
        // it unchanged.
        resolved.swap(checked);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace kzxlatorlua
