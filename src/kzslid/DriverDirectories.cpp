/*
 * Provides the driver's directory lookups for the platform layer: the shared-files directory read
 * from an installation file with a build-time fallback, a fixed application-data directory, the
 * temporary directory from the environment, and three pass-throughs to StdPathTable by key. Each
 * function writes its result into out through the status-taking assign.
 */
#include "kzslid/DriverDirectories.h"

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "errors/ScopedStatus.h"
#include "kzslid/DriverFiles.h"
#include "kzslid/ShareDirFile.h"
#include "kzsysq/StdPathTable.h"
#include "kzvold/StatusCodes.h"

namespace kzsysq {
namespace {

// Where this build installs the shared files.
constexpr char kDefaultSharedDir[] = KZ_SHARED_FILES_DIR;

// White space as the C locale knows it.
bool isBlank(char c) {
    // Unlike std::isspace, the result does not depend on the process locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void standardDirectory(const char* key, kzhtl::err::String& out, kzerr::Status& status) {
    if (status.isError()) {
        return;
    }
    try {
        std::string value;
        // std::string can throw std::bad_alloc here, which the catch turns into the memory-full
        // code.
        StdPathTable::instance(status).lookup(key, value, status);
        out.assign(value.data(), value.size(), status);
    } catch (const std::bad_alloc&) {
        status.setCode(static_cast<int32_t>(nKZVOLDS100::kzvolderr_memoryFull));
    }
}

}  // namespace

void kzSharedDir(kzhtl::err::String& out, kzerr::Status& status) {
    if (status.isError()) {
        return;
    }
    std::vector<char> content;
    {
        // Any failure to read the file means the default; its details are dropped.
        kzerr::ScopedStatus reading;
        readWholeFile(shareDirFile(), content, reading);
        if (reading.isError()) {
            out.assign(kDefaultSharedDir, status);
            return;
        }
    }
    // content ends with the NUL that readWholeFile adds.
    size_t end = content.size();
    // Example: content " a/b/\n" followed by the NUL gives end 4 after dropping the NUL, '\n' and
    // '/', then begin 1, so out is "a/b". A file holding only "/" gives an empty result.
    while (end > 0 && (isBlank(content[end - 1]) || content[end - 1] == '\0' ||
                       content[end - 1] == '/')) {
        --end;
    }
    size_t begin = 0;
    while (begin < end && isBlank(content[begin])) {
        ++begin;
    }
    // An empty file, which is just the added NUL, yields an empty string, not the default.
    out.assign(content.data() + begin, end - begin, status);
}

void kzShared32Dir(kzhtl::err::String& out, kzerr::Status& status) {
    kzSharedDir(out, status);
}

void commonAppDataDir(kzhtl::err::String& out, kzerr::Status& status) {
    out.assign(kCommonAppDataDir, status);
}

void tempDir(kzhtl::err::String& out, kzerr::Status& status) {
    const char* directory = std::getenv("TMPDIR");
    // An empty TMPDIR is kept as it is; only an unset variable gives "/tmp".
    out.assign(directory != nullptr ? directory : "/tmp", status);
}

void multiarchlibdir(kzhtl::err::String& out, kzerr::Status& status) {
    standardDirectory("multiarchlibdir", out, status);
}

void sharedstatedir(kzhtl::err::String& out, kzerr::Status& status) {
    standardDirectory("sharedstatedir", out, status);
}

void datarootdir(kzhtl::err::String& out, kzerr::Status& status) {
    standardDirectory("datarootdir", out, status);
}

}  // namespace kzsysq
