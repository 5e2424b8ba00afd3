/*
 * Widens each UTF-8 name into an owned list of wide strings, in input order, and passes that list
 * to the template's create. Any exception, from conversion or allocation, becomes an HRESULT, so
 * nothing escapes the noexcept boundary.
 */
#include "sysapix/enum/CpqSysEnumItemNamesSTL.h"

#include <utility>

#include "sysapix/HResultException.h"
#include "sysapix/WideText.h"

namespace sysapix {

HRESULT createNameEnumerator(const std::vector<std::string>& names,
                             IpqSysEnumStringList** out) noexcept {
    try {
        auto list = std::make_unique<NameList>();
        list->reserve(names.size());
        for (const std::string& name : names) {
            const std::wstring wide = utf8ToWideString(name);
            list->emplace_back(wide.data(), wide.size());
        }
        return createNameEnumerator(std::unique_ptr<const NameList>(std::move(list)), out);
    } catch (...) {
        // E_OUTOFMEMORY only when memory ran out.
        return hresultOfCurrentException();
    }
}

}  // namespace sysapix
