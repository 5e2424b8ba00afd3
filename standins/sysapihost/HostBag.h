#pragma once

#include <optional>

#include "sysapihost/BagValue.h"
#include "sysapihost/ComRef.h"

namespace sysapihost {

// The service's own property bag, written apart from the expert's so that a layout fault in
// either shows when the two meet. It answers IUnknown and the four bag identifiers, or, when
// `only` is given, IUnknown and that one identifier (to act as an older bag).
ComRef<IpqSysPropertyBag4> createHostBag(std::optional<_GUID> only = std::nullopt);

}  // namespace sysapihost
