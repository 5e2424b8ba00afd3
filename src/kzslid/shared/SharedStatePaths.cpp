#include "kzslid/shared/SharedStatePaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

void buildKzslidPath(const char* leaf, std::string& out, kzerr::Status& status) {
    if (status.isError()) {
        return;
    }
    kzhtl::err::String root;
    kzsysq::sharedstatedir(root, status);
    if (status.isError()) {
        return;
    }
    try {
        std::string base = std::string(root.c_str()) + "/kz-switch";
        out = base;
        if (leaf != nullptr && *leaf != '\0') {
            out += "/";
            out += leaf;
        }
        kzerr::ScopedStatus creating;
        makeDirectories(out.c_str(), &kzsysq::makeDirectory, creating, nullptr);
        // The mode is set here, not through the umask, which other threads share.
        for (const std::string* directory : {&base, &out}) {
            const int fd = ::open(directory->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0) {
                shareMode(fd, kSharedDirectoryMode);
                ::close(fd);
            }
        }
    } catch (const std::bad_alloc&) {
        status.setCode(static_cast<int32_t>(nKZVOLDS100::kzvolderr_memoryFull));
    }
}

}  // namespace kzslid
