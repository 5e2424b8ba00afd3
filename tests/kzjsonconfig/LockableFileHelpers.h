/*
 * File helpers for the LockableFile tests. contentOf and writeFile touch the file directly,
 * bypassing the lock. entriesOf lists a folder so tests can spot left-over temporary files.
 * readLocked and writeLocked each wrap one lock and unlock.
 */
#pragma once

#include <dirent.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "kzjsonconfig/LockableFile.h"

namespace kztest {

inline std::string contentOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // Reads every byte in binary mode; a file that cannot be opened yields an empty string.
    return std::string(std::istreambuf_iterator<char>(file), {});
}

inline void writeFile(const std::string& path, const std::string& text) {
    // Truncates, so a shorter text leaves no tail; the temporary stream flushes and closes at the
    // end of the statement.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The names in a folder, without "." and "..".
inline std::set<std::string> entriesOf(const std::string& folder) {
    std::set<std::string> names;
    // A folder that cannot be opened gives an empty set.
    if (DIR* directory = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(directory)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.insert(name);
            }
        }
        ::closedir(directory);
    }
    return names;
}

// One transaction that reads, or one that writes.
inline std::string readLocked(kzjsonconfig::LockableFile& file) {
    std::string text;
    file.lock();
    file.readAll(text);
    file.unlock();
    return text;
}

inline void writeLocked(kzjsonconfig::LockableFile& file, const std::string& text) {
    file.lock();
    // writeAll takes a begin and end pointer, so embedded NUL bytes are written too.
    file.writeAll(text.data(), text.data() + text.size());
    file.unlock();
}

}  // namespace kztest
