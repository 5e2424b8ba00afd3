#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "sysapix/SysApiInterfaces.h"

namespace sysapihost {

inline constexpr HRESULT kOtherType = static_cast<HRESULT>(0x80040370u);
inline constexpr HRESULT kTagAbsent = static_cast<HRESULT>(0x80040371u);

// One value of a bag. The alternatives are in the order of the value-type codes, so a value's
// code is its index + 1. A string may be null.
using BagValue = std::variant<bool, int32_t, uint32_t, double, _GUID, std::optional<std::wstring>,
                              pqSysAttrTimestampUTC>;
using BagValues = std::map<uint32_t, BagValue>;

inline int32_t typeCode(const BagValue& value) { return static_cast<int32_t>(value.index()) + 1; }

}  // namespace sysapihost
