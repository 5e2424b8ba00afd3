#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace sysapihost {

// A thread of this process and the name the kernel keeps for it (its first 15 bytes).
struct ThreadName {
    pid_t id = 0;
    std::string name;
};

// Every thread of this process, read from its "comm" files; threads that end meanwhile are left
// out.
std::vector<ThreadName> processThreads();

// The names alone, sorted.
std::vector<std::string> processThreadNames();

// The calling thread's name.
std::string currentThreadName();

}  // namespace sysapihost
