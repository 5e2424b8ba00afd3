#include "kz/vbt/WideString.h"

#include <cstring>

#include "kz/vbt/IConv.h"

namespace kz {
namespace vbt {

WideString WideStringFromUtf8(const char* text) {
    const size_t bytes = text != nullptr ? std::strlen(text) : 0;
    if (bytes == 0) {
        return WideString();
    }
    // A character takes at least one byte, so the byte count bounds the wide count.
    Vector<wchar_t> units;
    units.resize(WideString::withTerminator(bytes), L'\0');
    const size_t written = IConv(text, text + bytes, "", units.data(), units.data() + bytes,
                                 "wchar_t");
    units.resize(written + 1);  // the unit after the last written one is still zero
    return WideString(std::move(units));
}

}  // namespace vbt
}  // namespace kz
