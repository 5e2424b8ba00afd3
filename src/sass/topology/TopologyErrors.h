#pragma once

#include <cstdint>

namespace sass {

// Faults of topology files.
inline constexpr int32_t errorTopologyFactoryEmptyChannelList = static_cast<int32_t>(0xBFFA501Cu);
inline constexpr int32_t errorTopologyFactoryEmptyConnectionList =
    static_cast<int32_t>(0xBFFA501Du);
inline constexpr int32_t errorTopologyFactoryDuplicateChannelPair =
    static_cast<int32_t>(0xBFFA501Eu);
inline constexpr int32_t errorTopologyFactoryInvalidChannelPair = static_cast<int32_t>(0xBFFA501Fu);
inline constexpr int32_t errorTopologyFactoryInvalidMuxList = static_cast<int32_t>(0xBFFA5020u);
inline constexpr int32_t errorTopologyFactoryDuplicateRelayName = static_cast<int32_t>(0xBFFA5021u);
inline constexpr int32_t errorTopologyFactoryDuplicateChannelName =
    static_cast<int32_t>(0xBFFA5022u);
inline constexpr int32_t errorTopologyFactoryInvalidConnectionList =
    static_cast<int32_t>(0xBFFA5028u);

// Faults of relay-name files.
inline constexpr int32_t errorRelayInfoFactoryDuplicateNameOrId = static_cast<int32_t>(0xBFFA5029u);

// The command word carries a relay's hardware id in ten bits.
inline constexpr uint16_t kMaximumHardwareId = 1023;

}  // namespace sass
