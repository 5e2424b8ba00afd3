// Fuzz harness of the INI parser: parses the input, then asks for every item of every section
// named by a header line of the input, once per name, which also runs the escape decoding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "sass/iniReader/IniFile.h"

namespace {

// Section names as the parser reads them: the trimmed text between "[" and the first "]".
// A repeated header continues its section, so each name is kept once, in first-seen order:
// querying it again would only repeat the work, quadratically for inputs full of headers.
std::vector<std::string> headerNames(const uint8_t* data, size_t size) {
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(std::string("\r\n\0", 3), start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        const size_t open = line.find_first_not_of(" \t\v\f");
        if (open != std::string::npos && line[open] == '[') {
            const size_t close = line.find(']', open);
            if (close != std::string::npos) {
                std::string name = line.substr(open + 1, close - open - 1);
                const size_t first = name.find_first_not_of(" \t\v\f");
                const size_t last = name.find_last_not_of(" \t\v\f");
                if (first != std::string::npos) {
                    std::string trimmed = name.substr(first, last - first + 1);
                    if (seen.insert(trimmed).second) {
                        names.push_back(std::move(trimmed));
                    }
                }
            }
        }
        start = end + 1;
    }
    return names;
}

void queryAll(sass::IniObject* object, const std::vector<std::string>& sections) {
    for (const std::string& section : sections) {
        sass::IniHasSection(object, section.c_str());
        const int count = sass::IniItemCount(object, section.c_str());
        for (int n = 0; n <= count + 1; ++n) {
            const char* tag = nullptr;
            if (sass::IniGetNthItem(object, section.c_str(), n, &tag) != 1) {
                continue;
            }
            const std::string name(tag);  // the tag must stay valid across IniGetString
            const char* value = nullptr;
            sass::IniHasItem(object, section.c_str(), name.c_str());
            sass::IniGetString(object, section.c_str(), name.c_str(), &value);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sass::IniObject* object = sass::IniNew();
    if (object == nullptr) {
        return 0;
    }
    // fmemopen refuses an empty buffer; an empty file is the same as a file of one NUL here.
    static const uint8_t kEmpty[1] = {0};
    std::FILE* stream =
        fmemopen(const_cast<uint8_t*>(size > 0 ? data : kEmpty), size > 0 ? size : 1, "rb");
    if (stream != nullptr) {
        if (sass::IniReadFromStream(object, stream) == 0) {
            queryAll(object, headerNames(data, size));
        }
        std::fclose(stream);
    }
    sass::IniDispose(object);
    return 0;
}
