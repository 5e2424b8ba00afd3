/*
 * Turns the adapter's results into values for the service without letting an exception out. UTF-8
 * texts become newly allocated CkzBStr blocks, tag sets become enumerators, a list of tags becomes
 * one presence code, and the exception being handled is classified. Each function stands alone,
 * and none keeps state between calls.
 */
#include "sysapix/expert/ExpertAdapterSupport.h"

#include <memory>
#include <new>

#include "kzcom/CkzBStr.h"
#include "sysapix/HResultException.h"
#include "sysapix/WideText.h"
#include "sysapix/enum/CpqSysEnumPropertyTagsSTL.h"

namespace sysapix {

namespace {

constexpr HRESULT kNoValue = static_cast<HRESULT>(0x80040371u);
constexpr HRESULT kModeRefused = static_cast<HRESULT>(0x80040376u);

}  // namespace

HRESULT copyTextOut(const std::string& text, wchar_t** out) noexcept {
    *out = nullptr;
    // `*out` is nulled first, so every failure below leaves it null. The conversion may throw, and
    // its size is checked before being narrowed to the 32-bit length the allocator takes.
    try {
        const std::wstring wide = utf8ToWideString(text);
        if (wide.size() > 0xFFFFFFFFu) {
            return kzcom::kE_OUTOFMEMORY;
        }
        *out = kzBStrAllocLength(wide.data(), static_cast<uint32_t>(wide.size()));
    } catch (...) {
        return kzcom::kE_OUTOFMEMORY;
    }
    return *out != nullptr ? kzcom::kS_OK : kzcom::kE_OUTOFMEMORY;
}

HRESULT copyMessageOut(const std::string& text, wchar_t** out) noexcept {
    return out != nullptr ? copyTextOut(text, out) : kzcom::kS_OK;
}

HRESULT createTagEnumerator(const std::set<uint32_t>& tags, IpqSysEnumPropertyTag** out) noexcept {
    try {
        return createTagEnumerator(std::make_unique<const TagSet>(tags), out);
    } catch (...) {
        return kzcom::kE_OUTOFMEMORY;
    }
}

HRESULT presenceResult(IpqSysPropertyBag4* bag, const std::vector<uint32_t>& tags) noexcept {
    size_t present = 0;
    for (const uint32_t tag : tags) {
        if (bag->HasTag(tag) == kzcom::kS_OK) {
            ++present;
        }
    }
    // For example, three tags with two in the bag give S_FALSE. An empty list gives present 0,
    // which equals size 0, hence S_OK.
    if (present == tags.size()) {
        return kzcom::kS_OK;
    }
    return present > 0 ? kzcom::kS_FALSE : kNoValue;
}

bool currentExceptionRefusesMode() noexcept {
    try {
        // Rethrows the exception being handled so its type can be matched. Outside a handler this
        // ends the process.
        throw;
    } catch (const InvalidModeException&) {
        return true;
    } catch (int result) {
        return result == kModeRefused;
    } catch (...) {
        return false;
    }
}

}  // namespace sysapix
