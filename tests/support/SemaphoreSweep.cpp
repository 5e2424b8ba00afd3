/*
 * Removes named semaphores at the end of a scope. The destructor scans /dev/shm for sem.<prefix>
 * files, reads a writer pid from each name, and unlinks those whose writer is this process or has
 * ended. Names are gathered first and unlinked only after the scan, so the directory does not
 * change under the iterator.
 */
#include "support/SemaphoreSweep.h"

#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace kztest {
namespace {

// Where the C library keeps the named semaphore "/<name>": <folder>/sem.<name>.
constexpr char kSemaphoreFolder[] = "/dev/shm";
constexpr char kSemaphoreFilePrefix[] = "sem.";

// The writer pid of a channel name "..._<handle>_<pid>_<start time>", 0 when it has none.
long writerOf(const std::string& name) {
    // For "ch_7_1234_99", last finds the underscore before 99 and before the one before 1234, so
    // the field is "1234". Fewer than two underscores or a non-numeric field gives 0.
    const size_t last = name.rfind('_');
    if (last == std::string::npos || last == 0) {
        return 0;
    }
    const size_t before = name.rfind('_', last - 1);
    if (before == std::string::npos) {
        return 0;
    }
    const std::string field = name.substr(before + 1, last - before - 1);
    char* end = nullptr;
    const long pid = std::strtol(field.c_str(), &end, 10);
    return !field.empty() && *end == '\0' ? pid : 0;
}

bool hasEnded(long pid) {
    // Signal 0 only probes whether the process exists. Only ESRCH counts as ended, so a permission
    // error leaves the process counted as alive.
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

SemaphoreSweep::SemaphoreSweep(std::string prefix) : prefix_(std::move(prefix)) {}

SemaphoreSweep::~SemaphoreSweep() {
    namespace fs = std::filesystem;
    const std::string filePrefix = kSemaphoreFilePrefix + prefix_;
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(kSemaphoreFolder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string file = entry->path().filename().string();
        if (file.compare(0, filePrefix.size(), filePrefix) != 0) {
            continue;
        }
        const std::string name = file.substr(sizeof kSemaphoreFilePrefix - 1);
        const long writer = writerOf(name);
        if (writer == ::getpid() || hasEnded(writer)) {
            names.push_back(name);
        }
    }
    for (const std::string& name : names) {
        ::sem_unlink(("/" + name).c_str());
    }
}

}  // namespace kztest
