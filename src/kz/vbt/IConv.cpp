/*
 * Converts bytes to wide characters with the system iconv, writing one "?" unit for each byte it
 * rejects and then carrying on. A Descriptor opens a fresh conversion for each call and closes it
 * on every way out, so no shift state carries from one call to the next.
 */
#include "kz/vbt/IConv.h"

#include <iconv.h>

#include <cstring>

#include "kz/vbt/Exceptions.h"

namespace kz {
namespace vbt {

namespace {

class Descriptor {
public:
    Descriptor(const char* toName, const char* fromName)
        : handle_(::iconv_open(toName, fromName)) {
        // A handle that failed to open throws from the constructor, so the destructor only ever
        // closes an opened one.
        if (handle_ == reinterpret_cast<iconv_t>(-1)) {
            throw exception::InvalidLocale(60, __FILE__);
        }
    }
    ~Descriptor() { ::iconv_close(handle_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    iconv_t get() const { return handle_; }

private:
    iconv_t handle_;
};

constexpr wchar_t kReplacement = L'?';

}  // namespace

size_t IConv(const char* begin, const char* end, const char* fromName, wchar_t* outBegin,
             wchar_t* outEnd, const char* toName) {
    const Descriptor descriptor(toName, fromName);
    char* in = const_cast<char*>(begin);  // iconv's interface; it does not write the input
    size_t inLeft = begin != nullptr && end > begin ? static_cast<size_t>(end - begin) : 0;
    char* out = reinterpret_cast<char*>(outBegin);
    // Counted in bytes, as iconv counts them; a null or reversed range gives zero, so nothing is
    // converted.
    size_t outLeft = outBegin != nullptr && outEnd > outBegin
                         ? static_cast<size_t>(outEnd - outBegin) * sizeof(wchar_t)
                         : 0;
    while (inLeft > 0 && outLeft >= sizeof(wchar_t)) {
        if (::iconv(descriptor.get(), &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) {
            break;
        }
        // A failure with the input or the output used up ends the conversion. Otherwise the
        // offending byte becomes "?" and iconv resumes after it, so "a\xFFb" from UTF-8 yields
        // three units.
        if (inLeft == 0 || outLeft < sizeof(wchar_t)) {
            break;
        }
        std::memcpy(out, &kReplacement, sizeof kReplacement);
        out += sizeof kReplacement;
        outLeft -= sizeof kReplacement;
        ++in;
        --inLeft;
    }
    return static_cast<size_t>(out - reinterpret_cast<char*>(outBegin)) / sizeof(wchar_t);
}

}  // namespace vbt
}  // namespace kz
