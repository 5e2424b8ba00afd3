/*
 * Reads a whole file into a NUL-terminated byte vector, creates one directory level, and reads a
 * product version text under the data root. Each routine returns at once when the status already
 * holds an error and records its own failures there. Open files are owned by a unique_ptr with an
 * fclose deleter, so every early return closes them. readWholeFile and makeDirectory attach errno
 * and path details through reportErrnoError, while readProductVersion sets bare codes.
 */
#include "kzslid/DriverFiles.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "kzslid/DriverDirectories.h"
#include "kzslid/DriverErrors.h"
#include "kzvold/StatusCodes.h"

namespace kzsysq {
namespace {

using nKZVOLDS100::kzvolderr_memoryFull;
using nKZVOLDS100::kzvolderr_objectNameCollision;
using nKZVOLDS100::kzvolderr_osFault;
using nKZVOLDS100::kzvolderr_resourceNotFound;

// The version path lived in a buffer of 100 characters; longer paths are cut there.
constexpr size_t kVersionPathLimit = 99;

// unique_ptr calls this only for a non-null pointer, so fclose never receives null.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void reportOpenFailure(const char* path, int error, kzerr::Status& status) {
    reportErrnoError(status, kzvolderr_resourceNotFound, KZSYSQ_HERE, error,
                     {{"desc", "error opening file"}, {"filename", path}});
}

}  // namespace

void readWholeFile(const char* path, std::vector<char>& bytes, kzerr::Status& status) {
    if (status.isError()) {
        return;
    }
    // Binary mode means no line-end translation, so fread can return as many bytes as ftell
    // reports.
    const File file(std::fopen(path, "rb"));
    if (!file) {
        reportOpenFailure(path, errno, status);
        return;
    }
    // fopen opens a directory too; its "size" means nothing.
    struct stat info {};
    // When fstat itself fails the check is skipped and the read goes on; EISDIR is passed because
    // fopen succeeded and errno holds nothing useful.
    if (::fstat(::fileno(file.get()), &info) == 0 && S_ISDIR(info.st_mode)) {
        reportOpenFailure(path, EISDIR, status);
        return;
    }
    long size = -1;
    if (std::fseek(file.get(), 0, SEEK_END) == 0) {
        size = std::ftell(file.get());
    }
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        reportErrnoError(status, kzvolderr_osFault, KZSYSQ_HERE, errno,
                         {{"desc", "could not find the size of file"}, {"filename", path}});
        return;
    }
    const auto fileSize = static_cast<size_t>(size);
    try {
        // One byte more for the NUL: a 10-byte file gives a vector of 11.
        bytes.resize(fileSize + 1);
    } catch (const std::bad_alloc&) {
        reportErrnoError(status, kzvolderr_memoryFull, KZSYSQ_HERE, ENOMEM,
                         {{"desc", "no memory for the content of file"},
                          {"fileSize", static_cast<int64_t>(fileSize)},
                          {"filename", path}});
        return;
    }
    errno = 0;
    const size_t read = std::fread(bytes.data(), 1, fileSize, file.get());
    // The NUL goes right after the bytes actually read, so a short read of 4 of 10 bytes puts it
    // at index 4.
    bytes[read] = '\0';
    if (read != fileSize) {
        // A file that shrank since its size was taken has no errno of its own.
        const int error = std::ferror(file.get()) != 0 ? errno : 0;
        reportErrnoError(status, kzvolderr_osFault, KZSYSQ_HERE, error,
                         {{"desc", "didn't read full content of file"},
                          {"fileSize", static_cast<int64_t>(fileSize)},
                          {"fread_return", static_cast<int64_t>(read)},
                          {"filename", path}});
    }
}

void makeDirectory(const char* path, kzerr::Status& status, bool* existed) {
    if (status.isError()) {
        return;
    }
    // The mode is given here and the umask is never touched: changing it would race with
    // every other thread of the process that creates files.
    if (::mkdir(path, 0700) == 0) {
        if (existed != nullptr) {
            *existed = false;
        }
        return;
    }
    // Saved at once because the stat call below may overwrite errno.
    const int error = errno;
    if (error == EEXIST) {
        struct stat info {};
        // If the path cannot be stat'ed after EEXIST, the function returns with the status and
        // *existed untouched.
        if (::stat(path, &info) != 0) {
            return;
        }
        if (S_ISDIR(info.st_mode)) {
            if (existed != nullptr) {
                *existed = true;
            }
            return;
        }
        // Only a directory counts as existing; a file or other object at the path is a name
        // collision.
        reportErrnoError(status, kzvolderr_objectNameCollision, KZSYSQ_HERE, error,
                         {{"desc", "path exist but not a dir"}, {"path", path}});
    } else if (error == ENOENT) {
        reportErrnoError(status, kzvolderr_resourceNotFound, KZSYSQ_HERE, error,
                         {{"desc", "parent not found"}});
    } else {
        reportErrnoError(status, kzvolderr_osFault, KZSYSQ_HERE, error,
                         {{"desc", "mkdir failed"}, {"path", path}});
    }
}

void readProductVersion(const char* component, const char* productDirectory,
                        kzhtl::err::String& out, kzerr::Status& status) {
    kzhtl::err::String root;
    datarootdir(root, status);
    if (status.isError()) {
        return;
    }
    File file;
    try {
        // For root "/usr/share", product "kz" and component "drv" the path is
        // "/usr/share/kz/version/drv.txt", 29 characters, so nothing is cut.
        std::string path = std::string(root.c_str()) + "/" + productDirectory + "/version/" +
                           component + ".txt";
        if (path.size() > kVersionPathLimit) {
            path.resize(kVersionPathLimit);
        }
        // out is cleared only after the path is built, so a memory failure while building it
        // leaves out as it was.
        out.clear();
        file.reset(std::fopen(path.c_str(), "r"));
    } catch (const std::bad_alloc&) {
        status.setCode(static_cast<int32_t>(kzvolderr_memoryFull));
        return;
    }
    if (!file) {
        status.setCode(kVersionFileNotFound);
        return;
    }
    char buffer[256];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        // A failing append stops the read with its error in the status and the text read so far
        // left in out.
        if (!out.append(buffer, count, status)) {
            return;
        }
    }
    // A cut path can name a directory, which opens but cannot be read: that is no version file.
    if (std::ferror(file.get()) != 0) {
        out.clear();
        status.setCode(kVersionFileNotFound);
    }
}

}  // namespace kzsysq
