#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <cjson/cJSON.h>

#include "kzjsonconfig/ConfigurationData.h"
#include "kzjsonlh/JsonDocument.h"
#include "kzjsonlh/cJSONHolder.h"

namespace kztest {

// A fresh folder below TMPDIR, removed with everything in it at the end of the scope.
class TemporaryFolder {
public:
    TemporaryFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                              "/kzjsonconfig-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
        }
        path_ = pattern;
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::string& path() const { return path_; }
    std::string file(const char* name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The formatted print of a JSON text, as the configuration writes its file.
inline std::string formatted(const char* json) {
    kzjsonlh::cJSONHolder tree(kzjsonlh::parse(json));
    return kzjsonlh::print(tree.get());
}

// Adds an entry whose two sections are the given JSON texts.
inline void addEntry(kzjsonconfig::ConfigurationData& data, const char* token,
                     const char* persisted, const char* volatileSection) {
    data.addDeviceEntry(token, kzjsonlh::parse(persisted), kzjsonlh::parse(volatileSection));
}

// The section printed without whitespace.
inline std::string compact(const cJSON* section) {
    return kzjsonlh::printUnformatted(section);
}

}  // namespace kztest
