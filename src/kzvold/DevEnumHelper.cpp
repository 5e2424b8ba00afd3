/*
 * Reads driver files from procfs into a caller buffer and records failures in a tStatus with this
 * file's source name and fixed line constants. Both failure paths return -1, so callers must test
 * the count before using the buffer.
 */
#include "kzvold/DevEnumHelper.h"

#include <cstdio>

#include "kzvold/tDeviceInterfaceIterator.h"

namespace nKZVOLD000 {

int64_t readDriverFile(const char* path, char* buffer, nKZVOLDS100::tStatus& status) {
    // procfs files of a device that is being set up may refuse an open for a moment.
    FILE* file = nullptr;
    // Retries fopen at once with no delay, stopping at the first success; "re" opens read-only
    // with close-on-exec.
    for (int attempt = 0; attempt < kDriverFileOpenAttempts && file == nullptr; ++attempt) {
        file = std::fopen(path, "re");
    }
    if (file == nullptr) {
        status.set(nKZVOLDS100::kzvolderr_resourceNotFound, nKZVOLDS100::kComponentName,
                   kDevEnumHelperSource, kDriverFileOpenLine);
        return -1;
    }
    // One fread; the buffer is not NUL-terminated, and a count equal to the capacity may mean the
    // file was longer.
    const size_t count = std::fread(buffer, 1, kDriverPathCapacity, file);
    // The error flag must be read before fclose, after which the stream can no longer be queried.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        status.set(nKZVOLDS100::kzvolderr_ioError, nKZVOLDS100::kComponentName,
                   kDevEnumHelperSource, kDriverFileReadLine);
        return -1;
    }
    return static_cast<int64_t>(count);
}

void recordDriverFileTooLarge(nKZVOLDS100::tStatus& status) {
    status.set(nKZVOLDS100::kzvolderr_bufferTooSmall, nKZVOLDS100::kComponentName,
               kDevEnumHelperSource, kDriverFileTooLargeLine);
}

}  // namespace nKZVOLD000
