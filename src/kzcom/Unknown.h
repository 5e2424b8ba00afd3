#pragma once

#include <cstdint>

#include "kz/vbt/Guid.h"

using HRESULT = int32_t;

// Interface identifiers (_GUID) are compared as four 32-bit words.
bool operator==(const _GUID& left, const _GUID& right);
inline bool operator!=(const _GUID& left, const _GUID& right) { return !(left == right); }

namespace kzcom {

inline constexpr HRESULT kS_OK = 0;
inline constexpr HRESULT kS_FALSE = 1;
inline constexpr HRESULT kE_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT kE_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT kE_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT kE_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT kE_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
inline constexpr HRESULT kE_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT kE_INVALIDARG = static_cast<HRESULT>(0x80070057u);

inline constexpr _GUID kIID_IUnknown = {0x00000000, 0x0000, 0x0000,
                                        {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

}  // namespace kzcom

// Every interface begins with these three operations. Objects are destroyed only through
// Release, so the destructor is not part of the interface.
struct IUnknown {
    virtual HRESULT QueryInterface(const _GUID& iid, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" to an identifier: 0, or 1 and the null identifier.
int GuidFromString(const wchar_t* text, _GUID* out);
