#pragma once

#include <cstdint>
#include <memory>
#include <set>

#include "kzcom/ComEnumOnSTL.h"
#include "sysapix/InterfaceIds.h"
#include "sysapix/SysApiInterfaces.h"

// Property tags handed to the service, in the container's order (ascending for a set).
template <class Container>
class CpqSysEnumPropertyTagsSTL
    : public CKZComOwningEnumOnSTL<IpqSysEnumPropertyTag, &sysapix::kIID_IpqSysEnumPropertyTag,
                                   uint32_t, CpqSysEnumPropertyTagsSTL<Container>, Container> {
public:
    using CKZComOwningEnumOnSTL<IpqSysEnumPropertyTag, &sysapix::kIID_IpqSysEnumPropertyTag,
                                uint32_t, CpqSysEnumPropertyTagsSTL<Container>,
                                Container>::CKZComOwningEnumOnSTL;

    static HRESULT copyOut(uint32_t* out, uint32_t tag) {
        *out = tag;
        return kzcom::kS_OK;
    }
    static void freeOut(uint32_t* /*out*/) {}
};

namespace sysapix {

using TagSet = std::set<uint32_t>;

// A new tag enumerator over `tags` in `out`, with one reference for the caller.
inline HRESULT createTagEnumerator(std::unique_ptr<const TagSet> tags,
                                   IpqSysEnumPropertyTag** out) {
    return CpqSysEnumPropertyTagsSTL<TagSet>::create(tags, out);
}

}  // namespace sysapix
