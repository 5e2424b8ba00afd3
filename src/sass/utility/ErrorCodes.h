#pragma once

#include <cstdint>

// Status codes raised by the switch core.
namespace seas_constants {

inline constexpr int32_t ERR_INVALID_VALUE = static_cast<int32_t>(0xBFFA0010u);
inline constexpr int32_t ERR_NULL_POINTER = static_cast<int32_t>(0xBFFA0058u);
inline constexpr int32_t ERR_INVALID_TOPOLOGY = static_cast<int32_t>(0xBFFA400Du);

}  // namespace seas_constants

namespace sass {

// Refusal codes of the name ranges: unknown channel name, unknown relay name.
inline constexpr int32_t kUnknownChannelNameCode = static_cast<int32_t>(0xBFFA0020u);
inline constexpr int32_t kUnknownRelayNameCode = static_cast<int32_t>(0xBFFA4026u);

// Internal codes of the switch core.
inline constexpr int32_t errorNullPointer = static_cast<int32_t>(0xBFFA5001u);
inline constexpr int32_t errorEmptyString = static_cast<int32_t>(0xBFFA5004u);
inline constexpr int32_t errorIndexMapKeyAlreadyExists = static_cast<int32_t>(0xBFFA500Au);
inline constexpr int32_t errorIndexMapKeyDoesNotExist = static_cast<int32_t>(0xBFFA500Bu);

}  // namespace sass
