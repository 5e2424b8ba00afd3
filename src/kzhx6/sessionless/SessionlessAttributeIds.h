#pragma once

#include <cstdint>

// Identifiers of the string attributes that a module's model answers without its switch state.
namespace kzhx6::attribute_id {
inline constexpr uint32_t kHasSlowCommDevice = 1151002;
inline constexpr uint32_t kNumberOfBanks = 1151003;
inline constexpr uint32_t kTopologyNames = 1151006;
inline constexpr uint32_t kSupportsMulticardDevices = 1151013;
}  // namespace kzhx6::attribute_id

namespace kzhx6 {
inline constexpr int32_t KZHX6_ERR_INVALID_ATTRIBUTE = static_cast<int32_t>(0xBFFA000Cu);
}  // namespace kzhx6
