/*
 * Lists a directory's entries with their full paths, extensions and types, and reports failures as
 * errno values.
 */
#include "kzxlator/DirectoryWalk.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace kzxlator {

DirectoryWalk::~DirectoryWalk() {
    if (stream_ != nullptr) {
        ::closedir(stream_);
    }
}

int DirectoryWalk::open(const char* directory) {
    const size_t length = directory != nullptr ? std::strlen(directory) : 0;
    // A null or empty name gives ENOENT and a name over kMaxPath gives ENAMETOOLONG; the path is
    // kept only once opendir succeeds.
    if (length == 0) {
        return ENOENT;
    }
    if (length > kMaxPath) {
        return ENAMETOOLONG;
    }
    stream_ = ::opendir(directory);
    if (stream_ == nullptr) {
        return errno;
    }
    directory_.assign(directory, length);
    return 0;
}

bool DirectoryWalk::next(Entry& entry, int& error) {
    error = 0;
    const dirent* found = stream_ != nullptr ? ::readdir(stream_) : nullptr;
    // The end of the listing, a read failure and a walk never opened all return false with error
    // 0.
    if (found == nullptr) {
        return false;
    }
    entry.name = found->d_name;
    const size_t dot = entry.name.rfind('.');
    // Example: a.tar.gz gives gz, while a name without a dot and .. both give an empty extension.
    entry.extension = dot != std::string::npos ? entry.name.substr(dot + 1) : std::string();
    entry.path = directory_ + "/" + entry.name;
    entry.isDirectory = false;
    entry.isRegularFile = false;
    if (entry.path.size() > kMaxPath) {
        error = ENAMETOOLONG;
        return true;
    }
    struct stat info {};
    if (::stat(entry.path.c_str(), &info) != 0) {
        error = errno;
        return true;
    }
    entry.isDirectory = S_ISDIR(info.st_mode);
    entry.isRegularFile = S_ISREG(info.st_mode);
    return true;
}

}  // namespace kzxlator
