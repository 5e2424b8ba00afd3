#pragma once

#include <cstdint>
#include <vector>

#include "sysapihost/ComRef.h"
#include "sysapix/SysApiInterfaces.h"

namespace sysapihost {

// A host tag enumerator over a copy of `tags`, positioned at the first.
ComRef<IpqSysEnumPropertyTag> createTagEnumerator(std::vector<uint32_t> tags);

}  // namespace sysapihost
