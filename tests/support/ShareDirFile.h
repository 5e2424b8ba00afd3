#pragma once

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "kzslid/ShareDirFile.h"

namespace kztest {

// The content of the share.dir file that this test program's libraries read (a file of the
// build tree, fixed when the program was linked) for the length of the scope; without content
// the file is missing. The file is removed at the end of the scope.
class ShareDirScope {
public:
    ShareDirScope() { std::filesystem::remove(kzsysq::shareDirFile()); }
    explicit ShareDirScope(const std::string& content) {
        const std::filesystem::path file = kzsysq::shareDirFile();
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!out.flush()) {
            throw std::runtime_error("cannot write " + file.string());
        }
    }
    ShareDirScope(const ShareDirScope&) = delete;
    ShareDirScope& operator=(const ShareDirScope&) = delete;
    ~ShareDirScope() {
        std::error_code ignored;
        std::filesystem::remove(kzsysq::shareDirFile(), ignored);
    }
};

}  // namespace kztest
