#pragma once

#include <cstdint>

namespace sass {

// Identifiers of the switch attributes (IVI numbering).
inline constexpr int32_t kAttrSettlingTime = 1250004;
inline constexpr int32_t kAttrIsDebounced = 1250002;
inline constexpr int32_t kAttrInfinitePowerBudget = 1200247;
inline constexpr int32_t kAttrIsSourceChannel = 1250001;
inline constexpr int32_t kAttrIsConfigurationChannel = 1250003;

// The string attributes answered without a session.
inline constexpr uint32_t kAttrInitiallyConnectedChannels = 1151001;
inline constexpr uint32_t kAttrRelayPositions = 1151004;
inline constexpr uint32_t kAttrTopologyName = 1151005;
inline constexpr uint32_t kAttrChannelIndices = 1151007;
inline constexpr uint32_t kAttrRelayCounts = 1151008;
inline constexpr uint32_t kAttrMuxList = 1151010;
inline constexpr uint32_t kAttrCurrentConnections = 1151011;
inline constexpr uint32_t kAttrCurrentLazyConnections = 1151012;

// The upper bound of the settling time, in seconds.
inline constexpr double kMaximumSettlingTimeSeconds = 10.0;
inline constexpr double kMicrosecondsPerSecond = 1000000.0;

}  // namespace sass

namespace seas_constants {

inline constexpr int32_t ERR_INVALID_ATTRIBUTE = static_cast<int32_t>(0xBFFA000Cu);

}  // namespace seas_constants
