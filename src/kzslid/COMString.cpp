#include "kzslid/COMString.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "errors/ErrorDetails.h"
#include "kzvold/StatusCodes.h"

namespace kzslid {

namespace {

void recordFault(kzerr::Status& status, int line, const char* elaboration) {
    const kzerr::ErrorLocation location{__FILE__, line, "kzswitchHX6",
                                        "kzvolderr_softwareFaultVOLDInternalUseOnly"};
    if (status.setError(static_cast<int32_t>(nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly),
                        location)) {
        kzerr::beginTranslatorErrorData(kzerr::kSwitchTranslator, status).addElaboration(elaboration);
    }
}

}  // namespace

uint32_t hexadecimalNumberOf(const wchar_t* text, kzerr::Status& status) {
    if (status.isError() || text == nullptr || *text == L'\0') {
        return 0;
    }
    std::string narrow;
    try {
        // A character the locale cannot represent leaves the text without a number.
        const size_t length = std::wcstombs(nullptr, text, 0);
        if (length != static_cast<size_t>(-1)) {
            narrow.resize(length + 1);
            std::wcstombs(&narrow[0], text, narrow.size());
        }
    } catch (const std::bad_alloc&) {
        recordFault(status, __LINE__, "Memory full");
        return 0;
    }
    // Leading white space is skipped; then the digits must start the text (no sign, no "0x"),
    // and a number that does not fit in 32 bits is no number of this kind.
    const char* begin = narrow.c_str();
    while (*begin != '\0' && std::isspace(static_cast<unsigned char>(*begin))) {
        ++begin;
    }
    uint32_t value = 0;
    const std::from_chars_result result =
        std::from_chars(begin, begin + std::strlen(begin), value, 16);
    if (result.ec != std::errc()) {
        recordFault(status, __LINE__, "Integer not found in string!");
        return 0;
    }
    return value;
}

}  // namespace kzslid
