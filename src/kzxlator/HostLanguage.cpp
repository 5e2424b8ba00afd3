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

// A function of the main program's symbol scope, or null. The scope handle stays open: it is
// the program itself.
void* programSymbol(const char* name) {
    kzerr::Status ignored;
    void* program = kzdynlib::kzdynlib_load(nullptr, RTLD_NOW, ignored);
    void* symbol = kzdynlib::kzdynlib_symbol(program, name, ignored);
    ignored.release();
    return symbol;
}

}  // namespace

uint32_t detectHostLanguage() {
    // Looked up on every probe: nothing is kept between calls.
    const auto getLangStr = reinterpret_cast<GetLangStr>(programSymbol("GetLangStr"));
    const auto pStrCmp = reinterpret_cast<PStrCmp>(programSymbol("PStrCmp"));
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
