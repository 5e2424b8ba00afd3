#pragma once

#include <dirent.h>

#include <string>

namespace kzxlator {

// The entries of one directory in the order the directory stream delivers them (no sorting),
// each with its full path and what stat says of it. Closes the stream at the end of its scope.
class DirectoryWalk {
public:
    // Longest directory or entry path, in characters.
    static constexpr size_t kMaxPath = 4095;

    struct Entry {
        std::string path;       // "<directory>/<name>"
        std::string name;
        std::string extension;  // after the last '.'; empty when the name has none
        bool isDirectory = false;
        bool isRegularFile = false;
    };

    DirectoryWalk() = default;
    DirectoryWalk(const DirectoryWalk&) = delete;
    DirectoryWalk& operator=(const DirectoryWalk&) = delete;
    ~DirectoryWalk();

    // Opens the directory; 0, or the errno value of the failure (an empty or over-long path
    // fails as the system would fail it).
    int open(const char* directory);

    // Moves to the next entry; false at the end. error is 0, or the errno value of an entry
    // whose path is too long or cannot be stat'ed.
    bool next(Entry& entry, int& error);

private:
    DIR* stream_ = nullptr;
    std::string directory_;
};

}  // namespace kzxlator
