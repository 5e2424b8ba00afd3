#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "kz/vbt/Vector.h"
#include "kz/vbt/WideString.h"
#include "kzcom/CkzBStr.h"
#include "kzcom/ComEnumOnSTL.h"
#include "sysapix/InterfaceIds.h"
#include "sysapix/SysApiInterfaces.h"

// Item names handed to the service: each Next hands out new string blocks that the caller
// frees. `Container` holds wide strings with data() and size().
template <class Container>
class CpqSysEnumItemNamesSTL
    : public CKZComOwningEnumOnSTL<IpqSysEnumStringList, &sysapix::kIID_IpqSysEnumStringList,
                                   wchar_t*, CpqSysEnumItemNamesSTL<Container>, Container> {
public:
    using CKZComOwningEnumOnSTL<IpqSysEnumStringList, &sysapix::kIID_IpqSysEnumStringList,
                                wchar_t*, CpqSysEnumItemNamesSTL<Container>,
                                Container>::CKZComOwningEnumOnSTL;

    template <class Name>
    static HRESULT copyOut(wchar_t** out, const Name& name) {
        const auto length = std::size(name);
        *out = length <= 0xFFFFFFFFu
                   ? kzBStrAllocLength(std::data(name), static_cast<uint32_t>(length))
                   : nullptr;
        return *out != nullptr ? kzcom::kS_OK : kzcom::kE_OUTOFMEMORY;
    }
    static void freeOut(wchar_t** out) {
        kzBStrFree(*out);
        *out = nullptr;
    }
};

namespace sysapix {

using NameList = kz::vbt::Vector<kz::vbt::WideString>;

// A new name enumerator over `names` in `out`, with one reference for the caller.
inline HRESULT createNameEnumerator(std::unique_ptr<const NameList> names,
                                    IpqSysEnumStringList** out) {
    return CpqSysEnumItemNamesSTL<NameList>::create(names, out);
}

// The same over UTF-8 names, in their order; E_OUTOFMEMORY when the copy cannot be made.
HRESULT createNameEnumerator(const std::vector<std::string>& names,
                             IpqSysEnumStringList** out) noexcept;

}  // namespace sysapix
