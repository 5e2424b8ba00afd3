/*
 * Converts text in the locale's multibyte encoding to UTF-8 by way of a wide-character buffer:
 * 7-bit text is copied unchanged, other text is measured and converted with mbstowcs, then encoded
 * to UTF-8. localeToUtf8OrThrow wraps the code-returning form and raises a driver error for a
 * negative code.
 */
#include "kzsstutf8/MbsToUtf8.h"

#include <cstdlib>
#include <memory>
#include <new>

#include "errors/ErrorDetails.h"
#include "kz/vbt/Utf8.h"
#include "kzslid/DriverComponent.h"
#include "kzvold/StatusCodes.h"

namespace kzswitchhx6 {

int64_t localeToUtf8(const char* text, bool asciiOnly, std::string& out) {
    if (text == nullptr || *text == '\0') {
        return 0;
    }
    // The scan stops at the first byte of 0x80 or above; "abc" is copied unchanged and never goes
    // through the locale at all.
    bool ascii = true;
    for (const char* byte = text; *byte != '\0'; ++byte) {
        if (static_cast<unsigned char>(*byte) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        out = text;
        return 0;
    }
    if (asciiOnly) {
        return nKZVOLDS100::kzvolderr_featureUnsupported;
    }
    // With a null destination, mbstowcs only counts wide characters, so count + 1 leaves room for
    // the terminator written by the second call.
    const size_t count = std::mbstowcs(nullptr, text, 0);
    if (count == static_cast<size_t>(-1)) {
        return kInvalidMultibyteText;
    }
    // The platform code reports a short memory; a thrown bad_alloc would bypass it.
    std::unique_ptr<wchar_t[]> wide(new (std::nothrow) wchar_t[count + 1]);
    if (!wide) {
        return nKZVOLDS100::kzvolderr_memoryFull;
    }
    std::mbstowcs(wide.get(), text, count + 1);
    // Sized by its own measure, the conversion can neither overflow nor be refused.
    out.resize(kz::vbt::WideToUtf8Length(wide.get()));
    kz::vbt::WideToUtf8(wide.get(), wide.get() + count, out.data(), out.data() + out.size());
    return 0;
}

std::string localeToUtf8OrThrow(const char* text, bool asciiOnly) {
    std::string out;
    const int64_t code = localeToUtf8(text, asciiOnly, out);
    if (code < 0) {
        kzerr::ErrorBuilder error(static_cast<int32_t>(code),
                                  {__FILE__, __LINE__, kzslid::kDriverComponent, "err"});
        error.raise();
    }
    return out;
}

}  // namespace kzswitchhx6
