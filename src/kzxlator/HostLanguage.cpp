#include "kzxlator/HostLanguage.h"

#include <dlfcn.h>

#include "errors/Status.h"
#include "kzdynlib/DynamicLibrary.h"

namespace kzxlator {
namespace {

// The host's functions over length-prefixed strings (a length byte, then the characters).
using GetLangStr = void (*)(unsigned char* buffer);
using PStrCmp = int32_t (*)(const unsigned char* first, const unsigned char* second);

constexpr size_t kLanguageBufferSize = 256;

// The host's names of the languages after English, in index order.
const unsigned char* const kHostLanguageNames[] = {
    reinterpret_cast<const unsigned char*>("\x06" "French"),
    reinterpret_cast<const unsigned char*>("\x06" "German"),
    reinterpret_cast<const unsigned char*>("\x08" "Japanese"),
    reinterpret_cast<const unsigned char*>("\x06" "Korean"),
    reinterpret_cast<const unsigned char*>("\x08" "ChineseS"),
};

}  // namespace

uint32_t detectHostLanguage() {
    // Looked up on every probe: nothing is kept between calls. The program's own symbol scope is
    // opened once per probe and closed again.
    kzerr::Status ignored;
    const kzdynlib::Library program(nullptr, RTLD_NOW, ignored);
    const auto getLangStr = reinterpret_cast<GetLangStr>(program.symbol("GetLangStr", ignored));
    const auto pStrCmp = reinterpret_cast<PStrCmp>(program.symbol("PStrCmp", ignored));
    ignored.release();
    if (getLangStr == nullptr || pStrCmp == nullptr) {
        return 0;
    }
    unsigned char language[kLanguageBufferSize] = {};
    getLangStr(language);
    for (uint32_t index = 0; index < sizeof kHostLanguageNames / sizeof kHostLanguageNames[0];
         ++index) {
        if (pStrCmp(language, kHostLanguageNames[index]) == 0) {
            return index + 1;
        }
    }
    return 0;
}

}  // namespace kzxlator
