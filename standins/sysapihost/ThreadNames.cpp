/*
 * Lists this process's threads with their kernel-kept names, read from the comm file under each
 * /proc/self/task entry, and reads the calling thread's own name through /proc/thread-self. A comm
 * file that can't be read drops that thread.
 */
#include "sysapihost/ThreadNames.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace sysapihost {

namespace {

// The first line of a comm file; false when it is gone.
bool readComm(const std::filesystem::path& path, std::string& name) {
    std::ifstream file(path);
    return static_cast<bool>(std::getline(file, name));
}

}  // namespace

std::vector<ThreadName> processThreads() {
    std::vector<ThreadName> threads;
    std::error_code error;
    // A task directory that can't be opened yields no entries and an empty list, not an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
        ThreadName thread;
        if (readComm(entry.path() / "comm", thread.name)) {
            // Each task entry is named by the thread's numeric id.
            thread.id = static_cast<pid_t>(std::stol(entry.path().filename().string()));
            threads.push_back(std::move(thread));
        }
    }
    return threads;
}

std::vector<std::string> processThreadNames() {
    std::vector<std::string> names;
    for (auto& thread : processThreads()) {
        names.push_back(std::move(thread.name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string currentThreadName() {
    std::string name;
    readComm("/proc/thread-self/comm", name);
    return name;
}

}  // namespace sysapihost
