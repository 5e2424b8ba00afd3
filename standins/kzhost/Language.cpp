// The stand-in host's interface language and its length-prefixed string functions.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "kzhost/StandinHost.h"

namespace kzhost {
namespace {

struct InterfaceLanguage {
    std::mutex mutex;
    std::string name = "English";
};

InterfaceLanguage& interfaceLanguage() {
    static InterfaceLanguage* instance = new InterfaceLanguage();
    return *instance;
}

}  // namespace

void setInterfaceLanguage(const std::string& name) {
    InterfaceLanguage& language = interfaceLanguage();
    std::lock_guard<std::mutex> lock(language.mutex);
    language.name = name;
}

}  // namespace kzhost

extern "C" {

// Fills a 256-byte buffer with a length byte and the language's name.
__attribute__((visibility("default"))) void GetLangStr(unsigned char* buffer) {
    kzhost::InterfaceLanguage& language = kzhost::interfaceLanguage();
    std::lock_guard<std::mutex> lock(language.mutex);
    const size_t length = std::min<size_t>(language.name.size(), 255);
    buffer[0] = static_cast<unsigned char>(length);
    std::memcpy(buffer + 1, language.name.data(), length);
}

// Compares two length-prefixed strings by their bytes, then by their lengths; 0 when equal.
__attribute__((visibility("default"))) int32_t PStrCmp(const unsigned char* first,
                                                       const unsigned char* second) {
    const int common = std::memcmp(first + 1, second + 1, std::min(first[0], second[0]));
    return common != 0 ? common : static_cast<int32_t>(first[0]) - static_cast<int32_t>(second[0]);
}

}  // extern "C"
